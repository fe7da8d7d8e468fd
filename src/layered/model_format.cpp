/*
 * Tells the format of an input from its first meaningful line and passes the input to the matching
 * reader. detectFormat skips blank lines, comments and one leading boundary name, then tries the
 * predicates in kFormats on the next line and falls back to the two-column table. readModel looks
 * up the chosen entry and calls its reader. The name lookups and lists walk the same table, so a
 * new format needs an enumerator and an entry there.
 */
#include "layered/model_format.hpp"

#include <algorithm>
#include <cctype>

#include "layered/csv_model.hpp"
#include "layered/discontinuity_model.hpp"
#include "layered/json_model.hpp"
#include "layered/model_lines.hpp"

namespace pondera::layered {
namespace {

// Left in place, these bytes would hide a leading number or '{' from the predicates.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

bool isTable(const FirstLine&) { return true; }

// A row begins with a number, a header with a name (or, where pandas writes its index, with a
// separator); a header holds a comma, a tab or a semicolon.
bool isCsv(const FirstLine& line) {
    return !line.afterName && line.text.find_first_of(",\t;") != std::string_view::npos &&
           !line.text.starts_with('{') && !startsLikeNumber(line.text);
}

// Words are split at blanks only, so "0,5.8,3.2,2.6" is one word and does not match; "0 5519" has
// too few.
bool isDiscontinuity(const FirstLine& line) {
    return line.words.size() >= 4 && std::all_of(line.words.begin(), line.words.end(), isNumber);
}

bool isJson(const FirstLine& line) { return !line.afterName && line.text.starts_with('{'); }

constexpr InputFormatInfo kFormats[] = {
    {InputFormat::table, "table", "a two-column table", isTable, nullptr},
    {InputFormat::csv, "csv", "CSV with a header", isCsv, readCsvModel},
    {InputFormat::discontinuity, "nd", "a named-discontinuity file (depth vp vs rho)", isDiscontinuity,
     readDiscontinuityModel},
    {InputFormat::json, "json", "a JSON model", isJson, readJsonModel},
};

// A line of one word that is neither a number nor an object's start: a boundary's name.
bool namesABoundary(const FirstLine& line) {
    return line.words.size() == 1 && line.text.find_first_of(",;") == std::string_view::npos &&
           !line.text.starts_with('{') && !isNumber(line.words[0]);
}

}  // namespace

std::span<const InputFormatInfo> inputFormats() { return kFormats; }

// The result of the search is dereferenced unchecked, so each InputFormat must have its entry in
// kFormats.
const InputFormatInfo& infoOf(InputFormat format) {
    return *std::find_if(std::begin(kFormats), std::end(kFormats),
                         [format](const InputFormatInfo& info) { return info.format == format; });
}

std::optional<InputFormat> inputFormatNamed(std::string_view name) {
    for (const InputFormatInfo& info : kFormats) {
        if (info.name == name) {
            return info.format;
        }
    }
    return std::nullopt;
}

std::string inputFormatNames(std::string_view separator) {
    std::string names;
    for (const InputFormatInfo& info : kFormats) {
        names += names.empty() ? "" : separator;
        names += info.name;
    }
    return names;
}

InputFormat detectFormat(std::string_view head) {
    if (head.starts_with(kByteOrderMark)) {
        head.remove_prefix(kByteOrderMark.size());
    }
    bool afterName = false;
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        const std::string_view text = withoutComment(trimmed(head.substr(0, end)));
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
        if (text.empty()) {
            continue;
        }
        const FirstLine line{text, words(text), afterName};
        // Only one name is skipped; a second one goes to the predicates, matches none and gives
        // the table.
        if (!afterName && namesABoundary(line)) {
            afterName = true;
            continue;
        }
        for (const InputFormatInfo& info : kFormats) {
            // The table entry comes first and accepts any line, so without this exclusion it would
            // win every time.
            if (info.format != InputFormat::table && info.detects(line)) {
                return info.format;
            }
        }
        return InputFormat::table;
    }
    return InputFormat::table;
}

std::variant<Model, TableError> readModel(LineReader& in, InputFormat format) {
    if (const auto read = infoOf(format).read) {
        return read(in);
    }
    return TableError{0, "a two-column table is read as a table"};
}

}  // namespace pondera::layered
