#pragma once
// A body as a model file gives it, before it becomes a layered body or the editions' table.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"

namespace pondera::layered {

// The seismic velocities of a row, in m/s.
struct RowVelocities {
    double vp;
    double vs;
};

// Piecewise linear in r (rows, in ascending order of radius, the two rows of a jump inner side
// first) or polynomial layers (layers, in x = r / scale). SI units. Where a file of rows gives
// the velocities, rowVelocities holds them beside the rows, row for row.
struct Model {
    std::string name;
    double radius = 0.0;
    std::vector<TableEntry> rows;
    std::vector<PolynomialLayer> layers;
    double scale = 0.0;
    std::vector<RowVelocities> rowVelocities = {};
};

LayeredBody bodyOf(const Model& model, double gravConstant);

// The model as a table for the editions (at most `limit` rows), or why it cannot be one.
std::variant<std::vector<TableEntry>, std::string> editionTable(const Model& model, std::size_t limit);

// A sampling of the model for the editions when it is no table they can take exactly: each layer of
// density's value at its bottom and at its top (a jump a repeated radius; layers split only where
// the velocities change are one), linear between; at most `limit` rows, or why not.
std::variant<std::vector<TableEntry>, std::string> sampledTable(const Model& model, std::size_t limit);

}  // namespace pondera::layered
