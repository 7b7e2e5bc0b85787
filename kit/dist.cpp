// Percentage points of Student's t and of F for the tests of the regression
// programs, computed without tables: the upper probabilities from their
// finite series, a stepping search that inverts them, Fisher's expansion for
// t at larger degrees of freedom and Paulson's cube-root approximation for F
// when both degrees of freedom are large.  All arithmetic is in double.
#include <cmath>
#include <cstdint>

#include "kit/analysis_kit.h"

namespace olv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The coefficients c0..c10 of the normal quantile polynomial.
constexpr double kNormalQuantileCoefficients[11] = {
    1.570796288,      0.03706987906,  -0.0008364353589, -0.0002250947176,
    6.841218299e-06,  5.824238515e-06, -1.04527497e-06,  8.360937017e-08,
    -3.231081277e-09, 3.657763036e-11, 6.936233982e-13};

// Denominators of the five terms of the t expansion.
constexpr double kTExpansionDenominators[5] = {4.0, 96.0, 384.0, 92160.0, 368640.0};

constexpr double kSmallestAlpha = 1e-05;
constexpr double kTSearchStart = 10000.0;
constexpr double kFSearchStart = 1000.0;
constexpr double kStepFactor = 0.1;
constexpr int kPaulsonDf = 240;
constexpr double kNearZero = 1e-06;
// Beyond this x the upper probabilities are 0 to double precision, and the
// series would overflow (x^2, x / b) into infinities and NaNs.
constexpr double kFarTail = 1e150;

// The remaining terms of the series of the t probability (Abramowitz &
// Stegun 26.7.3 and 26.7.4): each term is the last one times
// e * cos^2(theta) / (e + 1), with b = cos^2(theta).
double dist_t_series(double p, int nu, double term, int c, double b) {
  for (int i = 1; i <= (nu - 2) / 2; ++i) {
    const double e = 2.0 * i - c;
    term = term * e * b / (e + 1.0);
    p = p - term;
  }
  return p;
}

// The t point by stepping: from 0 by steps of 10000 while the probability
// is not below alpha; each overshoot steps back and takes a step a tenth
// as long, until the step is within the tolerance.
double dist_t_search(double alpha, int df) {
  double tolerance = 1e-05;
  if ((df == 1 && alpha >= 0.001 && alpha < 0.01) || (df == 2 && alpha < 1e-04)) {
    tolerance = 1e-04;
  } else if (df == 1 && alpha < 0.001) {
    tolerance = 0.01;
  }
  double t = 0.0;
  double step = kTSearchStart;
  for (;;) {
    t = t + step;
    if (step <= tolerance) return t;
    double p = 0.0;
    dist_t_upper_prob(t, int16_t(df), p);
    if (p == alpha) return t;
    if (p < alpha) {
      t = t - step;
      step = step * kStepFactor;
    }
  }
}

// The same search for the F point, from 0 by steps of 1000.
double dist_f_search(double alpha, int m, int n) {
  const double tolerance = n == 1 ? 1e-04 : 1e-05;
  double f = 0.0;
  double step = kFSearchStart;
  for (;;) {
    f = f + step;
    if (step <= tolerance) return f;
    double p = 0.0;
    dist_f_upper_prob(f, int16_t(m), int16_t(n), p);
    if (p == alpha) return f;
    if (p < alpha) {
      f = f - step;
      step = step * kStepFactor;
    }
  }
}

// A root of a y^2 + b y + c = 0 with discriminant d: the larger one, or the
// smaller one when lower is set.
double dist_paulson_root(double a, double b, double d, bool lower) {
  const double root_d = lower ? -std::sqrt(d) : std::sqrt(d);
  return 0.5 * (root_d - b) / a;
}

}  // namespace

// Fisher's expansion of the t quantile in the normal quantile (Abramowitz &
// Stegun 26.7.5), five terms, for df > 5 unless alpha is small and df at
// most 13; the search otherwise.
int dist_t_point(double alpha, int16_t df, double& t) {
  if (!(alpha >= kSmallestAlpha && alpha <= 1.0) || df <= 0) return kDistArgumentError;
  if (df > 5 && (alpha > 0.005 || df > 13)) {
    double u = 0.0;
    if (dist_normal_quantile(1.0 - alpha / 2.0, u) != 0) return kDistArgumentError;
    const double nu = df;
    const double* den = kTExpansionDenominators;
    const double g1 = (std::pow(u, 3.0) + u) / den[0];
    const double g2 = (5.0 * std::pow(u, 5.0) + 16.0 * std::pow(u, 3.0) + 3.0 * u) / den[1];
    const double g3 = (3.0 * std::pow(u, 7.0) + 19.0 * std::pow(u, 5.0) + 17.0 * std::pow(u, 3.0) -
                       15.0 * u) /
                      den[2];
    const double g4 = (79.0 * std::pow(u, 9.0) + 776.0 * std::pow(u, 7.0) +
                       1482.0 * std::pow(u, 5.0) - 1920.0 * std::pow(u, 3.0) - 945.0 * u) /
                      den[3];
    const double g5 = (27.0 * std::pow(u, 11.0) + 339.0 * std::pow(u, 9.0) +
                       930.0 * std::pow(u, 7.0) - 1782.0 * std::pow(u, 5.0) -
                       765.0 * std::pow(u, 3.0) + 17955.0 * u) /
                      den[4];
    t = u + g1 / nu + g2 / std::pow(nu, 2.0) + g3 / std::pow(nu, 3.0) + g4 / std::pow(nu, 4.0) +
        g5 / std::pow(nu, 5.0);
    return 0;
  }
  t = dist_t_search(alpha, df);
  return 0;
}

// P(|T| >= |t|) by the closed series of Abramowitz & Stegun 26.7.3 (odd
// degrees of freedom) and 26.7.4 (even), with tan(theta) = |t| / sqrt(nu);
// far out in the tail it is 0.
int dist_t_upper_prob(double t, int16_t df, double& p_out) {
  if (df <= 0 || std::isnan(t)) return kDistArgumentError;
  const int nu = df;
  const double x = std::fabs(t) / std::sqrt(double(nu));
  if (x >= kFarTail) {
    p_out = 0.0;
    return 0;
  }
  const double b = 1.0 / (x * x + 1.0);
  double p = 0.0;
  if (nu % 2 == 1) {
    p = 1.0 - 2.0 / kPi * std::atan(x);
    if (nu != 1) {
      const double term = 2.0 / kPi * b * x;
      p = p - term;
      if (nu > 3) p = dist_t_series(p, nu, term, 0, b);
    }
  } else {
    const double term = std::sqrt(b) * x;
    p = 1.0 - term;
    if (nu > 2) p = dist_t_series(p, nu, term, 1, b);
  }
  if (p < 0.0) p = 0.0;
  p_out = p;
  return 0;
}

// P(F >= f) by the finite series in x = m f / n of the F distribution
// function (Abramowitz & Stegun 26.6), started by the parities of m and n.
// P(F >= 0) is 1; far out in the tail it is 0.
int dist_f_upper_prob(double f, int16_t df1, int16_t df2, double& p_out) {
  if (!(f >= 0.0) || df1 < 1 || df2 < 1) return kDistArgumentError;
  if (f == 0.0) {
    p_out = 1.0;
    return 0;
  }
  const int m = df1;
  const int n = df2;
  const double x = m * f / n;
  if (x >= kFarTail) {
    p_out = 0.0;
    return 0;
  }
  const double b = 1.0 / (1.0 + x);
  const int am = m % 2 == 1 ? 1 : 2;
  const int an = n % 2 == 1 ? 1 : 2;

  double y = 0.0;
  double p = 0.0;
  if (am == 1 && an == 1) {
    y = b / (kPi * std::sqrt(x));
    p = 2.0 / kPi * std::atan(std::sqrt(x));
  } else if (am == 1) {
    const double s = std::sqrt(b * x);
    y = 0.5 * s * b / x;
    p = s;
  } else if (an == 1) {
    const double s = std::sqrt(b);
    y = 0.5 * s * b;
    p = 1.0 - s;
  } else {
    y = b * b;
    p = b * x;
  }

  if (m > 2 || n > 2) {
    double c = 2.0 * x / b;
    for (int k = an + 2; k <= n; k += 2) {
      const int j = k - 2;
      y = (double(am) / j + 1.0) * b * y;
      if (am == 1) {
        p = p + c * y / (j + 1);
      } else {
        p = (p + x) * b;
      }
    }
    c = b * x;
    const double d = 2.0 / b;
    for (int k = am + 2; k <= m; k += 2) {
      const int w = n - 2 + k;
      const int j = k - 2;
      y = (double(w) / j) * c * y;
      p = p - d * y / w;
    }
  }
  p_out = 1.0 - p;
  return 0;
}

// The F point: Paulson's cube-root normal approximation when both degrees
// of freedom exceed 240 (the root of the quadratic in y = f^(1/3) that
// Paulson's normal deviate gives; the upper root for alpha below one half,
// the lower above), the search otherwise.
int dist_f_point(double alpha, int16_t df1, int16_t df2, double& f) {
  if (!(alpha >= kSmallestAlpha && alpha <= 1.0) || df1 < 1 || df2 < 1) return kDistArgumentError;
  const int m = df1;
  const int n = df2;
  if (m > kPaulsonDf && n > kPaulsonDf) {
    const double q = alpha < 0.5 ? 1.0 - alpha : alpha;
    double u = 0.0;
    if (dist_normal_quantile(q, u) != 0) return kDistArgumentError;
    const double r1 = 2.0 / (9.0 * m);
    const double r2 = 2.0 / (9.0 * n);
    const double s1 = 1.0 - r1;
    const double s2 = 1.0 - r2;
    const double a = s2 * s2 - u * u * r2;
    const double b = -2.0 * s1 * s2;
    const double c = s1 * s1 - u * u * r1;
    double d = b * b - 4.0 * a * c;
    const bool lower = alpha > 0.5;
    double y = 0.0;
    if (d < 0.0) {
      d = 0.0;
      y = dist_paulson_root(a, b, d, lower);
    } else if (std::fabs(a) > kNearZero) {
      y = dist_paulson_root(a, b, d, lower);
    } else if (std::fabs(b) > kNearZero) {
      y = -c / b;
    } else {
      d = 0.0;
      y = dist_paulson_root(a, b, d, lower);
    }
    f = std::pow(y, 3.0);
    return 0;
  }
  f = dist_f_search(alpha, m, n);
  return 0;
}

// The lower-tail normal quantile from u^2 = y s(y), y = -ln(4p(1 - p)),
// s a polynomial of degree 10.
int dist_normal_quantile(double p, double& u) {
  if (!(p > 0.0 && p < 1.0)) return kDistArgumentError;
  if (p == 0.5) {
    u = 0.0;
    return 0;
  }
  const double q = p > 0.5 ? 1.0 - p : p;
  const double y = -std::log(4.0 * q * (1.0 - q));
  double s = kNormalQuantileCoefficients[0];
  for (int i = 1; i <= 10; ++i) s = s + kNormalQuantileCoefficients[i] * std::pow(y, double(i));
  const double r = std::sqrt(y * s);
  u = p < 0.5 ? -r : r;
  return 0;
}

}  // namespace olv
