#include "layered/table_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include <fmt/format.h>

#include "decimal/conversion.hpp"
#include "decimal/plain_decimal.hpp"
#include "portable/feature_clones.hpp"
#include "model/table.hpp"

namespace pondera::layered {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// The next field: everything up to a blank, a tab or a comma.
std::string_view takeField(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]) && text[end] != ',') {
        ++end;
    }
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

// The editions' number form: [sign] digits [. digits] [exponent], with a digit in the mantissa.
// Its exponent: a letter E or D with an optional sign, or a bare minus ("1.5-3").
bool isNumberForm(std::string_view text) {
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    bool digit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        digit = true;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            digit = true;
        }
    }
    if (!digit) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    const char c = text[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
    } else if (c == '-') {
        ++i;
    } else {
        return false;
    }
    if (i == text.size()) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), isDigit);
}

// Tells jumps apart while the rows are read, keeping every one while the table is one the editions
// take, and past that only the first written from the surface inwards.
class JumpFinder {
public:
    void add(const TableEntry& row, std::size_t index, std::size_t line) {
        if (count_ > 0 && row.radius != firstRow_.radius) {
            (row.radius > firstRow_.radius ? rises_ : falls_) = true;
        }
        if (count_ > 0 && row.radius == firstRow_.radius) {
            ++count_;
            differ_ = differ_ || row.density != firstRow_.density;
        } else {
            close(row.radius);
            before_ = count_ > 0 ? std::optional<double>(firstRow_.radius) : std::nullopt;
            first_ = index;
            line_ = line;
            firstRow_ = row;
            count_ = 1;
            differ_ = false;
        }
        if (index + 1 > static_cast<std::size_t>(kTableSize) && !large_) {
            large_ = true;
            const auto inwards = std::find_if(jumps_.begin(), jumps_.end(),
                                              [](const Jump& jump) { return jump.written == Jump::Written::inwards; });
            jumps_ = inwards == jumps_.end() ? std::vector<Jump>{} : std::vector<Jump>{*inwards};
            bothInwards_.resize(jumps_.size());
        }
    }
    // In a table whose radii run both ways the neighbours say little: a jump counts as written
    // from the centre outwards, its first row the inner side, unless both neighbours say inwards.
    std::vector<Jump> finish() {
        close(std::nullopt);
        if (!large_ && rises_ && falls_) {
            for (std::size_t k = 0; k < jumps_.size(); ++k) {
                jumps_[k].written = bothInwards_[k] ? Jump::Written::inwards : Jump::Written::outwards;
            }
        }
        return std::move(jumps_);
    }

private:
    void close(std::optional<double> after) {
        if (count_ < 2 || !differ_) {
            return;
        }
        const Jump jump{first_, count_, line_, firstRow_, writtenAs(after)};
        if (!large_ || (jumps_.empty() && jump.written == Jump::Written::inwards)) {
            jumps_.push_back(jump);
            bothInwards_.push_back(before_ && after && *before_ > firstRow_.radius && *after < firstRow_.radius);
        }
    }
    // Each neighbour's radius says which way the rows run; a jump without a clear way is unclear.
    Jump::Written writtenAs(std::optional<double> after) const {
        int outwards = 0;
        int inwards = 0;
        if (before_) {
            (*before_ < firstRow_.radius ? outwards : inwards) += 1;
        }
        if (after) {
            (*after > firstRow_.radius ? outwards : inwards) += 1;
        }
        if (outwards > 0 && inwards == 0) {
            return Jump::Written::outwards;
        }
        if (inwards > 0 && outwards == 0) {
            return Jump::Written::inwards;
        }
        return Jump::Written::unclear;
    }

    std::vector<Jump> jumps_;
    std::vector<bool> bothInwards_;  // of each jump kept: the row before lies outside it, the row after inside
    bool rises_ = false;             // the radii written rise somewhere, or fall somewhere
    bool falls_ = false;
    bool large_ = false;
    std::optional<double> before_;  // the radius written before the current run
    std::size_t first_ = 0;
    std::size_t line_ = 0;
    TableEntry firstRow_{};
    std::size_t count_ = 0;
    bool differ_ = false;
};

// The blanks of line from i skipped.
[[gnu::always_inline]] inline void skipBlanksFrom(std::string_view line, std::size_t& i) {
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
}

// The plain decimal at line[i..], i moved past it, or plain::kNone.
[[gnu::always_inline]] inline double plainNumberAt(std::string_view line, std::size_t& i) {
    std::size_t used = 0;
    const double value = plain::decimalPrefix(line.substr(i), used);
    i += used;
    return value;
}

// A line of two plain decimals and nothing else ("r D", blanks, tabs or one comma between, a
// '\r' at the end), the density not negative: true and its row, as the rest of parseLine would
// read it, in one pass. False for any other line, which the rest of parseLine takes.
PONDERA_ALSO_FOR("fma") bool plainRow(std::string_view line, TableEntry& row) {
    std::size_t i = 0;
    skipBlanksFrom(line, i);
    const double radius = plainNumberAt(line, i);
    if (std::isnan(radius) || i == line.size() || (!isBlank(line[i]) && line[i] != ',')) {
        return false;
    }
    skipBlanksFrom(line, i);
    if (i < line.size() && line[i] == ',') {
        ++i;
        skipBlanksFrom(line, i);
    }
    const double density = plainNumberAt(line, i);
    if (!(density >= 0.0)) {  // NaN too
        return false;
    }
    skipBlanksFrom(line, i);
    if (i + 1 == line.size() && line[i] == '\r') {
        ++i;
    }
    if (i != line.size()) {
        return false;
    }
    row = {radius + 0.0, density + 0.0};  // no -0
    return true;
}

// One line's two numbers, or nothing for a line without data; a message when it is malformed.
std::variant<std::monostate, TableEntry, std::string> parseLine(std::string_view line) {
    if (TableEntry row{}; plainRow(line, row)) {
        return row;
    }
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    line = skipBlanks(line.substr(0, line.find('#')));
    if (line.empty()) {
        return std::monostate{};
    }
    const std::string_view radius = takeField(line);
    line = skipBlanks(line);
    if (!line.empty() && line.front() == ',') {
        line = skipBlanks(line.substr(1));
    }
    const std::string_view density = takeField(line);
    line = skipBlanks(line);
    if (radius.empty() || density.empty() || !line.empty()) {
        return std::string("expected two numbers, the radius and the density");
    }
    const auto r = readNumber(radius);
    if (const auto* message = std::get_if<std::string>(&r)) {
        return *message;
    }
    const auto d = readNumber(density);
    if (const auto* message = std::get_if<std::string>(&d)) {
        return *message;
    }
    if (std::get<double>(d) < 0.0) {
        return fmt::format("negative density: '{}'", quoted(density));
    }
    return TableEntry{std::get<double>(r) + 0.0, std::get<double>(d) + 0.0};  // no -0
}

std::string checkRadius(const TableEntry& row, std::optional<double> bodyRadius) {
    return radiusProblem(row.radius, bodyRadius);
}

std::string_view writtenName(Jump::Written written) {
    return written == Jump::Written::inwards ? "surface inwards" : "centre outwards";
}

TableWarning jumpWarning(const Jump& jump, const TableEntry& inner) {
    return {jump.line, fmt::format("warning: the rows of radius {} are written from the {}, but the density {} is "
                                   "taken as the inner side, as the editions take it",
                                   inner.radius, writtenName(jump.written), inner.density)};
}

// The editions' sort, on a table small enough for their record; `position` tells where each row went.
std::vector<TableEntry> editionOrder(const std::vector<TableEntry>& rows, std::vector<std::size_t>& position) {
    const auto count = static_cast<std::int16_t>(rows.size());
    std::vector<double> radii(rows.size());
    std::vector<std::int16_t> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        radii[i] = rows[i].radius;
        order[i] = static_cast<std::int16_t>(i + 1);
    }
    sortEntries(radii.data(), order.data(), count);
    std::vector<TableEntry> sorted(rows.size());
    position.assign(rows.size(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto from = static_cast<std::size_t>(order[k] - 1);
        sorted[k] = rows[from];
        position[from] = k;
    }
    return sorted;
}

// Whether the rows of a jump are taken in the order its writing means, by where each went.
bool takenAsMeant(const Jump& jump, const std::vector<std::size_t>& position) {
    for (std::size_t i = jump.first + 1; i < jump.first + jump.count; ++i) {
        const bool outwards = position[i] > position[i - 1];
        if (outwards != (jump.written == Jump::Written::outwards)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string radiusProblem(double radius, std::optional<double> bodyRadius) {
    if (bodyRadius && !(radius <= *bodyRadius && radius >= 0.0)) {
        return fmt::format("radius outside 0..R (R = {}): {}", *bodyRadius, radius);
    }
    if (radius < 0.0) {
        return fmt::format("negative radius: {}", radius);
    }
    return {};
}

std::variant<double, std::string> readNumber(std::string_view text) {
    if (const std::optional<double> plain = convertPlainNumber(text)) {
        return *plain;
    }
    if (!isNumberForm(text)) {
        return fmt::format("not a number: '{}'", quoted(text));
    }
    const std::optional<double> value = convertNumber(text);
    if (!value) {
        return fmt::format("number out of range: '{}'", quoted(text));
    }
    return *value;
}

std::string quoted(std::string_view text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
            shown += static_cast<char>(c);
        } else {
            shown += fmt::format("\\x{:02x}", c);
        }
    }
    if (text.size() > 40) {
        shown += "...";
    }
    return shown;
}

std::variant<bool, TableError> nextLine(LineReader& in, std::size_t number, std::string_view& line) {
    switch (in.next(line)) {
    case LineReader::Next::end:
        return false;
    case LineReader::Next::failed:
        return TableError{0, fmt::format("read error: {}", systemReason(in.error()))};
    case LineReader::Next::tooLong:
        return TableError{number, fmt::format("line longer than {} bytes", kLineLimit)};
    case LineReader::Next::line:
        break;
    }
    if (number == 1 && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    return true;
}

namespace {

// Rows kept in blocks as they are read, each block large enough to be memory of its own that goes
// back to the system when freed: the table is never held twice while it is made contiguous.
class RowBlocks {
public:
    void push_back(const TableEntry& row) {
        if (blocks_.empty() || blocks_.back().size() == kBlockRows) {
            blocks_.emplace_back().reserve(kBlockRows);
        }
        blocks_.back().push_back(row);
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::vector<TableEntry> joined() {
        std::vector<TableEntry> rows;
        rows.reserve(size_);
        for (std::vector<TableEntry>& block : blocks_) {
            rows.insert(rows.end(), block.begin(), block.end());
            std::vector<TableEntry>().swap(block);
        }
        return rows;
    }

private:
    static constexpr std::size_t kBlockRows = std::size_t{1} << 16;  // 1 MiB
    std::vector<std::vector<TableEntry>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace

std::variant<Table, TableError> readTable(LineReader& in, std::optional<double> bodyRadius) {
    RowBlocks rows;
    JumpFinder jumps;
    auto error = forEachLine(in, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        auto parsed = parseLine(line);
        if (auto* message = std::get_if<std::string>(&parsed)) {
            return TableError{number, std::move(*message)};
        }
        if (const auto* row = std::get_if<TableEntry>(&parsed)) {
            const bool inside = row->radius >= 0.0 && (!bodyRadius || row->radius <= *bodyRadius);
            if (std::string message = inside ? std::string() : checkRadius(*row, bodyRadius); !message.empty()) {
                return TableError{number, std::move(message)};
            }
            jumps.add(*row, rows.size(), number);
            rows.push_back(*row);
        }
        return std::nullopt;
    });
    if (error) {
        return *error;
    }
    if (rows.empty()) {
        return TableError{0, std::string(kEmptyTable)};
    }
    return Table{rows.joined(), jumps.finish()};
}

Table tableOf(std::vector<TableEntry> rows) {
    JumpFinder jumps;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        jumps.add(rows[i], i, i + 1);
    }
    return {std::move(rows), jumps.finish()};
}

OrderedTable orderTable(Table table) {
    OrderedTable ordered;
    if (table.rows.size() <= static_cast<std::size_t>(kTableSize)) {
        std::vector<std::size_t> position;
        ordered.rows = editionOrder(table.rows, position);
        for (const Jump& jump : table.jumps) {
            if (jump.written != Jump::Written::unclear && !takenAsMeant(jump, position)) {
                const auto inner = std::min_element(position.begin() + static_cast<std::ptrdiff_t>(jump.first),
                                                    position.begin() + static_cast<std::ptrdiff_t>(jump.first + jump.count));
                ordered.warning = jumpWarning(jump, ordered.rows[*inner]);
                break;
            }
        }
        return ordered;
    }
    ordered.rows = std::move(table.rows);
    const auto byRadius = [](const TableEntry& a, const TableEntry& b) { return a.radius < b.radius; };
    if (!std::is_sorted(ordered.rows.begin(), ordered.rows.end(), byRadius)) {
        std::stable_sort(ordered.rows.begin(), ordered.rows.end(), byRadius);
    }
    if (!table.jumps.empty()) {  // the first written inwards, its first row taken as the inner side
        ordered.warning = jumpWarning(table.jumps.front(), table.jumps.front().firstRow);
    }
    return ordered;
}

}  // namespace pondera::layered
