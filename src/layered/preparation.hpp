#pragma once
// One preparation of a body for every front end: a source read in its format, checked and put in
// SI units, the exact body made from it, and what the editions are given, with every warning and
// message worded here once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edition.hpp"
#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"

namespace pondera::layered {

// The G of the exact body when none is given: today's (CODATA 2018). The editions keep their own,
// kEditionGravConstant.
inline constexpr double kDefaultGravConstant = kCodataGravConstant;

struct Source {
    enum class Kind { file, text, builtin };
    Kind kind;
    std::string value;  // a path ("-": standard input), the text itself, or a built-in model's name
    std::string name;   // a file's name in messages, where it is not the path itself
};

// How a front end calls the options a message points to.
struct OptionNames {
    std::string_view radius = "-R";
    std::string_view tableOnly = "-R, --length-unit and --density-unit are";
};

struct PreparationOptions {
    std::optional<InputFormat> format;  // by default told from the content
    std::optional<double> radius;       // a two-column table's R, in its length unit
    double lengthFactor = 1.0;          // m per unit of a two-column table's radii and of R
    double densityFactor = 1.0;         // kg/m^3 per unit of its densities
    double gravConstant = kDefaultGravConstant;
    bool sampleForEditions = false;     // a model they cannot take exactly given them as sampledTable's
    bool points = true;                 // false: a table's body is kept for its summary alone
    OptionNames names;
    // Asked when a signal interrupts a read of a file: true gives the read up (an error with EINTR).
    bool (*interrupted)() = nullptr;
};

// A warning or an error: where (the source, and its line or 0) and what.
struct Message {
    std::string source;  // "standard input", a path, a model's name; empty for a text
    std::size_t line = 0;
    std::string text;
    int systemError = 0;  // the error number, for a file that cannot be opened or read

    // "source:line: text", "source: text", "line N: text" or the text alone.
    std::string full() const;
};

struct PreparedBody {
    std::string name;  // the model's own name, or what the source is
    LayeredBody body;
    Summary summary;
    double radius;        // in m
    double gravConstant;  // the exact body's
    EditionInput editions;
    Model model;  // what the body is made of, in SI: its rows in order, or its layers
};

struct Preparation {
    std::vector<Message> warnings;  // in the order they arise, an error's included
    std::optional<Message> error;
    std::optional<PreparedBody> prepared;  // when there is no error
};

Preparation prepareBody(const Source& source, const PreparationOptions& options);

// The preparation's messages that a front end checking values of its own (Python's arrays) gives
// as well: a table whose every radius is 0, and a body whose quantities leave the doubles.
std::string everyRadiusZero(const OptionNames& names);
std::optional<std::string> outOfRange(const Summary& summary);

// The built-in model of that name, or nothing.
std::optional<Model> builtinModel(std::string_view name);

}  // namespace pondera::layered
