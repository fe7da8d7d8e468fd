#pragma once
// pondera's subcommands: `pondera NAME ...` runs the one of that name; anything else is the
// report of a body, `pondera [TABLE] [options]`.
#include <span>
#include <string_view>

#include "layered/stream.hpp"

namespace pondera::app {

struct Subcommand {
    std::string_view name;
    std::string_view summary;  // a line in `pondera --help`
    // The arguments after the name (argv[0] is the name); the exit status. Help and every other
    // output go through `out`.
    int (*run)(int argc, char** argv, layered::Output& out);
};

// Each subcommand, registered in subcommands.cpp.
std::span<const Subcommand> subcommands();

// `pondera figure`: the hydrostatic figure of a rotating body.
int runFigure(int argc, char** argv, layered::Output& out);
// `pondera love`: the static elastic Love numbers of a body.
int runLove(int argc, char** argv, layered::Output& out);
#ifdef PONDERA_FIT
// `pondera fit ...`: which interiors fit a body's radius, mass and moment of inertia.
int runFit(int argc, char** argv, layered::Output& out);
#endif

// `pondera [TABLE] [options]`: the exact values of a body, the editions' beside them.
int runReport(int argc, char** argv, layered::Output& out);

}  // namespace pondera::app
