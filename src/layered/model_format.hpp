#pragma once
// The formats of pondera's input, one entry each: its name, how its content is told, and its
// reader. Every list of format names is made from this table.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layered/layered_model.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {

enum class InputFormat { table, csv, discontinuity, json };

// The first line of an input that is not blank or a comment, as detection sees it.
struct FirstLine {
    std::string_view text;                // trimmed, without its comment
    std::vector<std::string_view> words;  // its fields between blanks
    bool afterName = false;               // a line of one word came first, as a boundary's name
};

struct InputFormatInfo {
    InputFormat format;
    std::string_view name;         // as --input-format takes it
    std::string_view description;  // for the help
    bool (*detects)(const FirstLine& line);
    // Null for the two-column table, which is read as a table (readTable), not as a model.
    std::variant<Model, TableError> (*read)(LineReader& in);
};

// Every format, the two-column table first: the one taken when no other is told.
std::span<const InputFormatInfo> inputFormats();

const InputFormatInfo& infoOf(InputFormat format);

// "table", "csv", "nd", "json"; nothing for another name.
std::optional<InputFormat> inputFormatNamed(std::string_view name);

// The names joined by `separator`: "table|csv|nd|json".
std::string inputFormatNames(std::string_view separator);

// The format of an input from its first bytes: the first line that is not blank or a comment.
InputFormat detectFormat(std::string_view head);

// The model in `in`, which holds a file of the format given (not a two-column table).
std::variant<Model, TableError> readModel(LineReader& in, InputFormat format);

}  // namespace pondera::layered
