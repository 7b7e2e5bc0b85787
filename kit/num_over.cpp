// Whether a result value fits its fixed-point field.
#include <cmath>
#include <cstdio>

#include "kit/analysis_kit.h"

namespace olv {

int num_is_over(double v, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (width < 0) width = 0;
  if (std::isnan(v)) return 1;
  const double limit = std::pow(10.0, double(11 - decimals));
  if (v >= limit) return 1;
  if (v <= -0.1 * limit) return 1;
  if (v < 0.0 && decimals == 10) return 1;
  // The bounds above are those of a 12-character field; a value just below
  // a bound can still round up to one more digit, and a narrower field has
  // room for less.
  char text[512];
  const int length = std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  if (length < 0 || length > width) return 1;
  return 0;
}

}  // namespace olv
