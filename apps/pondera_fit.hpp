#pragma once
// pondera fit: which interiors fit a body's radius, mass and moment of inertia.
#include "layered/stream.hpp"

// argv[0] is "fit"; the exit status.
int runFitCommand(int argc, char** argv, pondera::layered::Output& out);
