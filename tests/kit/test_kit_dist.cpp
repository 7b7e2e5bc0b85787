// Percentage points of t and F and their upper probabilities.
//
// The exact points below were worked out with mpmath (30 digits, inverting
// the regularised incomplete beta function); the three-decimal points are
// those of the standard printed tables (Fisher & Yates, Biometrika Tables).
// Tolerances follow the method that serves each point:
//   - the stepping search ends when its step is within 1e-05 (1e-04 for F
//     with one denominator degree of freedom), so its point lies within one
//     final step of the true one;
//   - Fisher's expansion to the fifth power of 1/df is truncated: its error
//     is about 1.5e-04 at df 6, alpha 0.01 (the worst it serves), below
//     2e-05 elsewhere in the rows here;
//   - Paulson's cube-root approximation is good to a few units in 1e-05
//     when both degrees of freedom exceed 240.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/analysis_kit.h"

namespace {

using olv::dist_f_point;
using olv::dist_f_upper_prob;
using olv::dist_normal_quantile;
using olv::dist_t_point;
using olv::dist_t_upper_prob;
using olv::kDistArgumentError;

std::string three_decimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

struct TCase {
  double alpha;
  int df;
  double exact;
  double tolerance;
  const char* table;  // the printed table, three decimals
};

TEST(DistTPoint, MatchesTheTablesOnBothSidesOfTheMethodEdges) {
  const TCase cases[] = {
      // search: df <= 5
      {0.05, 1, 12.7062047362, 1e-05, "12.706"},
      {0.05, 2, 4.3026527297, 1e-05, "4.303"},
      {0.05, 5, 2.5705818356, 1e-05, "2.571"},
      {0.01, 1, 63.6567411629, 1e-05, "63.657"},
      {0.01, 5, 4.0321429836, 1e-05, "4.032"},
      // expansion: df > 5 and alpha > 0.005
      {0.05, 6, 2.4469118511, 2e-05, "2.447"},
      {0.05, 10, 2.2281388520, 2e-05, "2.228"},
      {0.05, 13, 2.1603686565, 2e-05, "2.160"},
      {0.05, 14, 2.1447866879, 2e-05, "2.145"},
      {0.05, 30, 2.0422724563, 2e-05, "2.042"},
      {0.01, 6, 3.7074280213, 2e-04, "3.707"},
      {0.01, 13, 3.0122758387, 2e-05, "3.012"},
      {0.01, 14, 2.9768427344, 2e-05, "2.977"},
      // alpha <= 0.005: search up to df 13, expansion from 14
      {0.001, 12, 4.3177912836, 1e-05, "4.318"},
      {0.001, 13, 4.2208317277, 1e-05, "4.221"},
      {0.001, 14, 4.1404541127, 2e-05, "4.140"},
      {0.005, 13, 3.3724679410, 1e-05, "3.372"},
  };
  for (const TCase& c : cases) {
    double t = -1.0;
    ASSERT_EQ(dist_t_point(c.alpha, int16_t(c.df), t), 0) << c.alpha << " df " << c.df;
    EXPECT_NEAR(t, c.exact, c.tolerance) << c.alpha << " df " << c.df;
    EXPECT_EQ(three_decimals(t), c.table) << c.alpha << " df " << c.df;
  }
}

TEST(DistTPoint, TakesTheMethodThatTheDegreesOfFreedomAndAlphaCall) {
  double t = 0.0;
  // df 6, alpha 0.01: the expansion, whose truncation leaves the point
  // about 1.5e-04 below the exact 3.7074280; the search would be within 1e-05.
  ASSERT_EQ(dist_t_point(0.01, 6, t), 0);
  EXPECT_GT(3.7074280213 - t, 1e-04);
  EXPECT_LT(3.7074280213 - t, 2e-04);
  // df 12 and 13 at alpha 0.001 search; the expansion there would be 2e-05
  // to 3e-05 low.
  ASSERT_EQ(dist_t_point(0.001, 12, t), 0);
  EXPECT_LT(std::fabs(t - 4.3177912836), 5e-06);
  // The search counts in tenths of its steps: its points are whole
  // multiples of 1e-06 up to the rounding of the sums.
  ASSERT_EQ(dist_t_point(0.05, 5, t), 0);
  EXPECT_NEAR(t * 1e6, std::round(t * 1e6), 1e-6);
}

TEST(DistTPoint, RefusesArgumentsOutOfRangeAndLeavesTheResult) {
  const struct {
    double alpha;
    int df;
  } bad[] = {{0.000005, 10}, {0.0, 10}, {-0.05, 10}, {1.5, 10}, {0.05, 0}, {0.05, -3},
             {NAN, 3}, {NAN, 10}};
  for (const auto& c : bad) {
    double t = 123.0;
    EXPECT_EQ(dist_t_point(c.alpha, int16_t(c.df), t), kDistArgumentError) << c.alpha << " " << c.df;
    EXPECT_EQ(t, 123.0);
  }
  double t = 123.0;
  EXPECT_EQ(dist_t_point(1e-05, 3, t), 0);  // the smallest alpha served
  EXPECT_EQ(dist_t_point(1.0, 10, t), 0);   // alpha 1: the point 0
  EXPECT_NEAR(t, 0.0, 1e-12);
  EXPECT_EQ(dist_t_point(1.0, 3, t), 0);
  EXPECT_NEAR(t, 0.0, 1e-05);
}

TEST(DistTUpperProb, FollowsTheClosedFormsAndTheExactValues) {
  double p = -1.0;
  ASSERT_EQ(dist_t_upper_prob(0.0, 7, p), 0);
  EXPECT_NEAR(p, 1.0, 1e-15);
  // df 1: 1 - (2/pi) atan(t); t = 1 gives one half.
  ASSERT_EQ(dist_t_upper_prob(1.0, 1, p), 0);
  EXPECT_NEAR(p, 0.5, 1e-15);
  // df 2: 1 - t / sqrt(2 + t^2); t = sqrt(2) gives 1 - 1/sqrt(2).
  ASSERT_EQ(dist_t_upper_prob(std::sqrt(2.0), 2, p), 0);
  EXPECT_NEAR(p, 1.0 - 1.0 / std::sqrt(2.0), 1e-15);
  // df 4, t = 1.5: 1 - (1.5/sqrt(6.25)) (1 + 2/6.25) = 0.208.
  ASSERT_EQ(dist_t_upper_prob(-1.5, 4, p), 0);  // the sign of t does not count
  EXPECT_NEAR(p, 0.208, 1e-14);
  const struct {
    double t;
    int df;
    double p;
  } exact[] = {{2.0, 5, 0.10193947882985836},
               {3.0, 7, 0.01994212613199254},
               {2.5, 1, 0.2422378831816868},
               {0.7, 2, 0.5563930246328654}};
  for (const auto& c : exact) {
    ASSERT_EQ(dist_t_upper_prob(c.t, int16_t(c.df), p), 0);
    EXPECT_NEAR(p, c.p, 1e-13) << c.t << " df " << c.df;
  }
  // Far out in the tail (a t of a perfect fit) the probability is 0, not
  // 1 or NaN from an overflowing square.
  for (int df : {1, 2, 3, 4, 5, 30}) {
    for (double t : {1e20, 1e160, 1e300, HUGE_VAL, -HUGE_VAL}) {
      ASSERT_EQ(dist_t_upper_prob(t, int16_t(df), p), 0);
      EXPECT_GE(p, 0.0) << df << " " << t;
      EXPECT_LT(p, 1e-15) << df << " " << t;
    }
  }
  EXPECT_EQ(dist_t_upper_prob(NAN, 3, p), kDistArgumentError);
  p = 5.0;
  EXPECT_EQ(dist_t_upper_prob(1.0, 0, p), kDistArgumentError);
  EXPECT_EQ(p, 5.0);
}

struct FCase {
  double alpha;
  int m, n;
  double exact;
  double tolerance;
};

TEST(DistFPoint, MatchesTheExactPointsByItsTwoMethods) {
  const FCase cases[] = {
      // the search
      {0.05, 1, 10, 4.9646027437, 1e-05},
      {0.05, 4, 20, 2.8660814020, 1e-05},
      {0.01, 2, 30, 5.3903458632, 1e-05},
      {0.05, 3, 20, 3.0983912121, 1e-05},
      {0.05, 10, 5, 4.7350630697, 1e-05},
      {0.05, 1, 1, 161.4476387976, 1e-04},
      {0.01, 1, 1, 4052.1806954768, 1e-04},
      {0.05, 2, 1, 199.5, 2e-05},
      {0.05, 240, 240, 1.2371012734, 1e-05},
      {0.01, 240, 240, 1.3514918756, 1e-05},
      {0.05, 241, 240, 1.2368606918, 1e-05},
      // Paulson's approximation: both above 240
      {0.05, 241, 241, 1.2365525685, 1e-04},
      {0.01, 241, 241, 1.3506417701, 1e-04},
      {0.05, 300, 300, 1.2095310100, 1e-04},
      {0.01, 300, 300, 1.3089851424, 1e-04},
      {0.05, 500, 1000, 1.1342122217, 1e-04},
      {0.01, 1000, 500, 1.2006659544, 1e-04},
  };
  for (const FCase& c : cases) {
    double f = -1.0;
    ASSERT_EQ(dist_f_point(c.alpha, int16_t(c.m), int16_t(c.n), f), 0)
        << c.alpha << " " << c.m << "," << c.n;
    EXPECT_NEAR(f, c.exact, c.tolerance) << c.alpha << " " << c.m << "," << c.n;
  }
}

TEST(DistFPoint, PrintsAsTheTables) {
  const struct {
    double alpha;
    int m, n;
    const char* table;
  } cases[] = {{0.05, 1, 10, "4.965"}, {0.05, 4, 20, "2.866"}, {0.01, 2, 30, "5.390"},
               {0.05, 3, 20, "3.098"}, {0.05, 10, 5, "4.735"}, {0.01, 1, 1, "4052.181"}};
  for (const auto& c : cases) {
    double f = 0.0;
    ASSERT_EQ(dist_f_point(c.alpha, int16_t(c.m), int16_t(c.n), f), 0);
    EXPECT_EQ(three_decimals(f), c.table) << c.alpha << " " << c.m << "," << c.n;
  }
}

TEST(DistFPoint, SearchesUpTo240AndApproximatesBeyond) {
  double f = 0.0;
  // 240, 241 still searches (both must exceed 240): within 1e-05 of the
  // exact point, which Paulson's formula misses by about 2e-06 to 4e-05.
  ASSERT_EQ(dist_f_point(0.01, 240, 240, f), 0);
  EXPECT_LT(std::fabs(f - 1.3514918756), 1e-05);
  // 241, 241 at alpha 0.01: Paulson's point lies about 4e-05 above the
  // exact one; a search would be within 1e-05.
  ASSERT_EQ(dist_f_point(0.01, 241, 241, f), 0);
  EXPECT_GT(f - 1.3506417701, 2e-05);
  EXPECT_LT(f - 1.3506417701, 6e-05);
}

TEST(DistFPoint, LowerPointsAreReciprocalsOfUpperPoints) {
  // F(1 - alpha; m, n) = 1 / F(alpha; n, m).
  double upper = 0.0;
  double lower = 0.0;
  ASSERT_EQ(dist_f_point(0.05, 300, 300, upper), 0);
  ASSERT_EQ(dist_f_point(0.95, 300, 300, lower), 0);
  EXPECT_NEAR(lower, 1.0 / upper, 1e-12);
  EXPECT_NEAR(lower, 0.8267667317, 1e-05);
  ASSERT_EQ(dist_f_point(0.01, 400, 300, upper), 0);
  ASSERT_EQ(dist_f_point(0.99, 300, 400, lower), 0);
  EXPECT_NEAR(lower * upper, 1.0, 1e-12);
  // The search: F(0.95; 4, 20) = 1 / F(0.05; 20, 4).
  ASSERT_EQ(dist_f_point(0.95, 4, 20, lower), 0);
  ASSERT_EQ(dist_f_point(0.05, 20, 4, upper), 0);
  EXPECT_NEAR(lower * upper, 1.0, 1e-04);
}

TEST(DistFPoint, RefusesArgumentsOutOfRangeAndLeavesTheResult) {
  const struct {
    double alpha;
    int m, n;
  } bad[] = {{-0.05, 3, 20}, {1.5, 3, 20}, {0.05, 0, 20}, {0.05, 3, 0}, {0.05, -1, 5},
             {0.0, 3, 20},  // the point would be infinite: no search could end
             {0.000005, 3, 20},
             {1.0, 300, 300},  // the normal quantile of 1 does not exist
             {NAN, 3, 20}, {NAN, 300, 300}};
  for (const auto& c : bad) {
    double f = 77.0;
    EXPECT_EQ(dist_f_point(c.alpha, int16_t(c.m), int16_t(c.n), f), kDistArgumentError)
        << c.alpha << " " << c.m << "," << c.n;
    EXPECT_EQ(f, 77.0);
  }
  double f = 77.0;
  EXPECT_EQ(dist_f_point(1.0, 3, 20, f), 0);
  EXPECT_NEAR(f, 0.0, 1e-05);
}

TEST(DistFUpperProb, FollowsTheClosedFormsAndTheExactValues) {
  for (double f : {0.1, 0.5, 1.0, 2.0, 3.7, 10.0, 55.0}) {
    double p = 0.0;
    ASSERT_EQ(dist_f_upper_prob(f, 2, 4, p), 0);
    EXPECT_NEAR(p, std::pow(1.0 + f / 2.0, -2.0), 1e-14) << f;
    const double b = 1.0 / (1.0 + 2.0 * f);
    ASSERT_EQ(dist_f_upper_prob(f, 4, 2, p), 0);
    EXPECT_NEAR(p, 2.0 * b - b * b, 1e-14) << f;
  }
  const struct {
    double f;
    int m, n;
    double p;
  } exact[] = {{2.5, 3, 7, 0.1435094562789392},
               {1.2, 6, 9, 0.38656924368423434},
               {3.3, 5, 4, 0.13528859678851615},
               {0.8, 10, 12, 0.6331032576},
               {4.0, 1, 1, 0.2951672353008665}};
  for (const auto& c : exact) {
    double p = 0.0;
    ASSERT_EQ(dist_f_upper_prob(c.f, int16_t(c.m), int16_t(c.n), p), 0);
    EXPECT_NEAR(p, c.p, 1e-13) << c.f << " " << c.m << "," << c.n;
  }
}

TEST(DistFUpperProb, EqualsTheTProbabilityOfTheRootForOneNumeratorDegree) {
  // F(1, n) is T(n) squared.
  for (int n : {1, 2, 3, 4, 7, 10, 31}) {
    for (double t : {0.3, 1.0, 2.2, 6.0}) {
      double pf = 0.0;
      double pt = 0.0;
      ASSERT_EQ(dist_f_upper_prob(t * t, 1, int16_t(n), pf), 0);
      ASSERT_EQ(dist_t_upper_prob(t, int16_t(n), pt), 0);
      EXPECT_NEAR(pf, pt, 1e-13) << "n " << n << " t " << t;
    }
  }
}

TEST(DistFUpperProb, IsOneAtZeroAndRefusesBadArguments) {
  // Every parity of the degrees of freedom: P(F >= 0) = 1.
  for (int m : {1, 2, 3, 4}) {
    for (int n : {1, 2, 3, 4}) {
      double p = -1.0;
      ASSERT_EQ(dist_f_upper_prob(0.0, int16_t(m), int16_t(n), p), 0);
      EXPECT_EQ(p, 1.0) << m << "," << n;
    }
  }
  // Far out in the tail: 0, not a NaN or an infinity from the series.
  for (int m : {1, 2, 3, 4}) {
    for (int n : {1, 2, 3, 4, 9}) {
      for (double f : {1e40, 1e160, 1e200, 1e300, HUGE_VAL}) {
        double p = -1.0;
        ASSERT_EQ(dist_f_upper_prob(f, int16_t(m), int16_t(n), p), 0);
        EXPECT_GE(p, 0.0) << m << "," << n << " " << f;
        EXPECT_LT(p, 1e-15) << m << "," << n << " " << f;
      }
    }
  }
  double p = 9.0;
  EXPECT_EQ(dist_f_upper_prob(NAN, 3, 4, p), kDistArgumentError);
  EXPECT_EQ(dist_f_upper_prob(-1.0, 3, 4, p), kDistArgumentError);
  EXPECT_EQ(dist_f_upper_prob(1.0, 0, 4, p), kDistArgumentError);
  EXPECT_EQ(dist_f_upper_prob(1.0, 3, 0, p), kDistArgumentError);
  EXPECT_EQ(p, 9.0);
}

TEST(DistNormalQuantile, IsSymmetricAndCloseToTheExactQuantiles) {
  // Exact quantiles by mpmath; the polynomial is good to about 3e-07 far
  // out (p = 0.99999) and 1e-08 in the body.
  const struct {
    double p, u, tolerance;
  } cases[] = {{0.975, 1.9599639845400543, 1e-07}, {0.995, 2.575829303548901, 1e-07},
               {0.9, 1.2815515655446004, 1e-07},   {0.6, 0.2533471031357998, 1e-07},
               {0.99999, 4.264890793922825, 1e-06}, {0.5, 0.0, 0.0}};
  for (const auto& c : cases) {
    double u = 99.0;
    ASSERT_EQ(dist_normal_quantile(c.p, u), 0);
    EXPECT_NEAR(u, c.u, c.tolerance) << c.p;
    double v = 99.0;
    ASSERT_EQ(dist_normal_quantile(1.0 - c.p, v), 0);
    EXPECT_NEAR(v, -u, 1e-12) << c.p;
  }
  for (double p : {0.0, 1.0, -0.2, 1.2, double(NAN)}) {
    double u = 42.0;
    EXPECT_EQ(dist_normal_quantile(p, u), kDistArgumentError) << p;
    EXPECT_EQ(u, 42.0);
  }
}

}  // namespace
