#pragma once
// exp, log and pow from additions, multiplications and divisions alone, each rounding as IEEE
// arithmetic does on every platform: the mathematical libraries differ in their last bits, and
// the figure and the Love numbers must come out the same to the byte everywhere.
namespace pondera::figure {

// Within a few ulps of e^t; 0 below -745, infinity above 709.
double portableExp(double t);

// Within a few ulps of ln x for x > 0 finite.
double portableLog(double x);

// a^b for a > 0, as e^(b ln a).
double portablePow(double a, double b);

}  // namespace pondera::figure
