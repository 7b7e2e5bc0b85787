// The "OVER" rule of the result fields and the error value.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/analysis_kit.h"

namespace {

using olv::num_is_over;

struct OverCase {
  double v;
  int width, decimals;
  int over;
};

TEST(NumIsOver, KeepsTheBoundsOfTheTwelveCharacterField) {
  const OverCase cases[] = {
      // d = 5: the bound is 10^6 above and -10^5 below
      {1000000.0, 12, 5, 1},
      {999999.0, 12, 5, 0},
      {-100000.0, 12, 5, 1},
      {-150000.0, 12, 5, 1},
      {-99999.0, 12, 5, 0},
      {0.0, 12, 5, 0},
      // d = 10: any negative value, and 10 or more
      {-0.0000000001, 12, 10, 1},
      {-5.0, 12, 10, 1},
      {0.5, 12, 10, 0},
      {9.9999999999, 12, 10, 0},
      {10.0, 12, 10, 1},
      // d = 0: 10^11 and -10^10
      {1e11, 12, 0, 1},  // twelve characters, yet over by the bound
      {99999999999.0, 12, 0, 0},
      {-1e10, 12, 0, 1},
      {-9999999999.0, 12, 0, 0},
      // d = 2 and 3, the starting decimals of the two first programs
      {123456789.12, 12, 2, 0},
      {1e9, 12, 2, 1},
      {-1e8, 12, 2, 1},
      {-99999999.99, 12, 2, 0},
      {12345678.123, 12, 3, 0},
      {1e8, 12, 3, 1},
  };
  for (const OverCase& c : cases) {
    EXPECT_EQ(num_is_over(c.v, c.width, c.decimals), c.over)
        << c.v << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(NumIsOver, AValueThatRoundsUpToOneMoreDigitIsOver) {
  // Below the bound, yet "%12.5f" gives "1000000.00000", 13 characters.
  EXPECT_EQ(num_is_over(999999.999996, 12, 5), 1);
  EXPECT_EQ(num_is_over(999999.999994, 12, 5), 0);
  // "-100000.00000" from a value above -10^5.
  EXPECT_EQ(num_is_over(-99999.999996, 12, 5), 1);
  EXPECT_EQ(num_is_over(-99999.999994, 12, 5), 0);
  // d = 2: 999999999.995 prints as "1000000000.00".
  EXPECT_EQ(num_is_over(999999999.995, 12, 2), 1);
  // d = 10: a value just below 10 prints as "10.0000000000".
  EXPECT_EQ(num_is_over(9.99999999996, 12, 10), 1);
}

TEST(NumIsOver, ANarrowerFieldHoldsLess) {
  EXPECT_EQ(num_is_over(12345.678, 8, 2), 0);   // "12345.68"
  EXPECT_EQ(num_is_over(123456.78, 8, 2), 1);   // "123456.78", 9 characters
  EXPECT_EQ(num_is_over(-1234.5, 8, 2), 0);     // "-1234.50"
  EXPECT_EQ(num_is_over(-12345.0, 8, 2), 1);
  EXPECT_EQ(num_is_over(1.0, 8, 2), 0);
}

TEST(NumIsOver, TheErrorValueIsJudgedByItsDigitsLikeAnyOther) {
  // A field shows "ERROR" for this value before asking num_is_over.
  EXPECT_EQ(olv::ResultErrorValue, 999999999.0);
  EXPECT_EQ(num_is_over(olv::ResultErrorValue, 12, 2), 0);
  EXPECT_EQ(num_is_over(olv::ResultErrorValue, 12, 3), 1);
}

TEST(NumIsOver, NotANumberIsOver) {
  EXPECT_EQ(num_is_over(std::nan(""), 12, 3), 1);
}

}  // namespace
