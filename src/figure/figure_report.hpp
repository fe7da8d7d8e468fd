#pragma once
// The figure and the Love numbers of a prepared body, their quantities described once (the JSON
// key, the Python attribute and the page's key, the text's label, the CSV name) and written as
// text, CSV or JSON.
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "figure/hydrostatic_figure.hpp"
#include "figure/love_numbers.hpp"
#include "layered/output.hpp"
#include "layered/preparation.hpp"
#include "layered/quantities.hpp"

namespace pondera::figure {

struct FigureReport {
    std::string name;  // the body's
    double gravConstant;
    double omega;
    double gm;
    bool gmGiven;
    HydrostaticFigure figure;
};

struct LoveReport {
    std::string name;
    double gravConstant;
    int degree;
    LoveKind kind;
    Ocean ocean;
    LoveNumbers numbers;
};

// The figure's quantities at its order (1 or 2: the second adds J4).
std::span<const layered::Quantity<FigureReport>> figureQuantities(int order = 1);
std::span<const layered::Quantity<LoveReport>> loveQuantities();

std::string_view loveKindName(LoveKind kind);
std::string_view oceanName(Ocean ocean);

// The figure of the body, or why it has none.
std::variant<FigureReport, std::string> figureOf(const layered::LayeredBody& body, std::string name,
                                                 double gravConstant, const FigureRequest& request);
std::variant<FigureReport, std::string> figureOf(const layered::PreparedBody& body, const FigureRequest& request);

// The Love numbers of a body's model (which must give vp and vs), or why there are none.
std::variant<LoveReport, std::string> loveOf(const layered::Model& model, std::string name,
                                             double gravConstant, int degree, LoveKind kind, Ocean ocean);
std::variant<LoveReport, std::string> loveOf(const layered::PreparedBody& body, int degree, LoveKind kind,
                                             Ocean ocean);

void writeFigure(layered::Output& out, layered::Format format, const FigureReport& report);
void writeLove(layered::Output& out, layered::Format format, const LoveReport& report);

}  // namespace pondera::figure
