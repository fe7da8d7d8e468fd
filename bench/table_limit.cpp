// The floor a big table's summary is measured against (bench/table_ratios.sh): the same "r D"
// lines read in blocks, each number by std::from_chars, the rows kept, and their mass summed by
// the trapezoid rule. It shares nothing with the library.
//   table_limit FILE
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

struct Row {
    double radius;
    double density;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && isBlank(*p)) {
        ++p;
    }
    return p;
}

// The two numbers of a line, if it holds them.
bool parseRow(const char* p, const char* end, Row& row) {
    p = skipBlanks(p, end);
    auto [afterRadius, e1] = std::from_chars(p, end, row.radius);
    if (e1 != std::errc()) {
        return false;
    }
    p = skipBlanks(afterRadius, end);
    auto [afterDensity, e2] = std::from_chars(p, end, row.density);
    return e2 == std::errc();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: table_limit FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<Row> rows;
    std::vector<char> block(1 << 20);
    std::size_t kept = 0;  // bytes of an unfinished line at the block's start
    for (;;) {
        const std::size_t got = std::fread(block.data() + kept, 1, block.size() - kept, file);
        const std::size_t size = kept + got;
        const char* p = block.data();
        const char* end = p + size;
        for (;;) {
            const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (newline == nullptr) {
                break;
            }
            Row row{};
            if (parseRow(p, newline, row)) {
                rows.push_back(row);
            }
            p = newline + 1;
        }
        kept = static_cast<std::size_t>(end - p);
        if (got == 0) {
            Row row{};
            if (kept > 0 && parseRow(p, end, row)) {
                rows.push_back(row);
            }
            break;
        }
        std::memmove(block.data(), p, kept);
        if (kept == block.size()) {
            block.resize(block.size() * 2);
        }
    }
    std::fclose(file);
    double mass = 0.0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Row& a = rows[i - 1];
        const Row& b = rows[i];
        mass += 0.5 * (a.density * a.radius * a.radius + b.density * b.radius * b.radius) * (b.radius - a.radius);
    }
    std::printf("%zu rows, M = %.17g kg\n", rows.size(), 4.0 * 3.141592653589793 * mass);
    return 0;
}
