// The analysis kit: what the five analysis programs share.
#pragma once

#include <cstdint>

namespace olv {

// ---- Percentage points of t and F (dist.cpp) ----
// Every operation returns 0, or kDistArgumentError when its arguments are
// out of range; the result variable is then left as it was.
constexpr int kDistArgumentError = 999;

// Two-sided point of Student's t: P(|T| >= t) = alpha, 1e-05 <= alpha <= 1.
int dist_t_point(double alpha, int16_t df, double& t);
// Upper point of F: P(F >= f) = alpha, 1e-05 <= alpha <= 1.
int dist_f_point(double alpha, int16_t df1, int16_t df2, double& f);
// P(|T| >= |t|) for df degrees of freedom.
int dist_t_upper_prob(double t, int16_t df, double& p);
// P(F >= f) for df1 and df2 degrees of freedom.
int dist_f_upper_prob(double f, int16_t df1, int16_t df2, double& p);
// The lower-tail standard normal quantile: P(Z <= u) = p, 0 < p < 1.
int dist_normal_quantile(double p, double& u);

// ---- Display rules of the result values (num_over.cpp) ----
// A statistic that cannot be computed is stored as this value and shown as
// "ERROR" padded to the width of its field.
constexpr double ResultErrorValue = 999999999.0;

// 1 when v, shown with the given decimals in a fixed-point field of the
// given width ("%width.decimalsf"), is to be shown as "OVER": v >= 10^(11 - d),
// v <= -0.1 * 10^(11 - d), v < 0 with d = 10, or a formatted text longer than
// the field (a value that rounds up to one more digit); else 0.
int num_is_over(double v, int width, int decimals);

}  // namespace olv
