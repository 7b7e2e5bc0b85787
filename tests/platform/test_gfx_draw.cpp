// The graphics library: exact pixels of lines, patterns, rectangles,
// clipping, the window mapping and flood fills, read from the planes.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/gfx.h"
#include "platform/machine.h"

namespace {

using pc98::mach_state;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Colour of a pixel read straight from the three planes.
int plane_colour(int x, int y) {
  const auto& m = mach_state();
  int offset = y * 80 + x / 8;
  uint8_t bit = uint8_t(0x80 >> (x % 8));
  return ((m.planes[0][offset] & bit) ? 1 : 0) | ((m.planes[1][offset] & bit) ? 2 : 0) |
         ((m.planes[2][offset] & bit) ? 4 : 0);
}

// Every pixel that is not black.
PixelSet lit_pixels() {
  PixelSet s;
  for (int y = 0; y < pc98::kGfxHeight; ++y)
    for (int x = 0; x < pc98::kGfxWidth; ++x)
      if (plane_colour(x, y) != 0) s.insert({x, y});
  return s;
}

int count_colour(int c) {
  int n = 0;
  for (int y = 0; y < pc98::kGfxHeight; ++y)
    for (int x = 0; x < pc98::kGfxWidth; ++x)
      if (plane_colour(x, y) == c) ++n;
  return n;
}

class Gfx : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::mach_use_private();
    pc98::gfx_reset_state();
    ASSERT_EQ(pc98::gfx_set_mode(pc98::kGfxMode640x400x8), 0);
  }
};

TEST(GfxMode, CallsBeforeTheModeIsSelectedFail) {
  pc98::mach_use_private();
  pc98::gfx_reset_state();
  EXPECT_EQ(pc98::gfx_clear(), -1);
  EXPECT_EQ(pc98::gfx_line_to(10, 10), -1);
  EXPECT_EQ(pc98::gfx_rectangle(1, 1, 5, 5), -1);
  EXPECT_EQ(pc98::gfx_set_pixel(3, 3), -1);
  EXPECT_EQ(pc98::gfx_get_pixel(3, 3), -1);
  EXPECT_EQ(pc98::gfx_flood_fill(3, 3, 7), -1);
  EXPECT_EQ(pc98::gfx_set_pixel_w(3, 3), -1);
  EXPECT_EQ(pc98::gfx_line_to_w(10, 10), -1);
  EXPECT_EQ(pc98::gfx_rectangle_w(1, 1, 5, 5), -1);
  EXPECT_TRUE(lit_pixels().empty());

  EXPECT_EQ(pc98::gfx_set_mode(80), -2);
  EXPECT_EQ(mach_state().graphics_mode, 0);
  EXPECT_EQ(pc98::gfx_set_mode(81), 0);
  EXPECT_EQ(mach_state().graphics_mode, 1);
  EXPECT_EQ(pc98::gfx_set_pixel(3, 3), 0);
}

TEST_F(Gfx, ColourSetsAndClearsEachPlaneBit) {
  // Pixel (9, 3): byte 3 * 80 + 1, bit 40h.
  constexpr int kOffset = 3 * 80 + 1;
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    pc98::gfx_set_color(7);
    pc98::gfx_set_pixel(9, 3);
    ASSERT_EQ(pc98::gfx_set_color(c), 0);
    ASSERT_EQ(pc98::gfx_set_pixel(9, 3), 0);
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(mach_state().planes[p][kOffset], ((c >> p) & 1) ? 0x40 : 0x00) << "plane " << p;
    EXPECT_EQ(pc98::gfx_get_pixel(9, 3), c);
  }
  pc98::gfx_set_color(5);
  pc98::gfx_set_pixel(9, 3);
  EXPECT_EQ(mach_state().planes[0][kOffset], 0x40);  // blue
  EXPECT_EQ(mach_state().planes[1][kOffset], 0x00);  // red
  EXPECT_EQ(mach_state().planes[2][kOffset], 0x40);  // green
  EXPECT_EQ(pc98::gfx_set_color(8), -2);
  EXPECT_EQ(pc98::gfx_set_color(-1), -2);
  EXPECT_EQ(pc98::gfx_get_color(), 5);
  EXPECT_EQ(pc98::gfx_get_pixel(640, 0), -3);
  EXPECT_EQ(pc98::gfx_get_pixel(0, -1), -3);
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  std::vector<Pixel> pixels;
};

TEST_F(Gfx, LinesDrawExactlyTheirBresenhamPixels) {
  const LineCase cases[] = {
      {"horizontal", 2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {"horizontal leftwards", 6, 5, 2, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {"vertical", 3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {"diagonal", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"anti-diagonal", 4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
      // y = x/2: the halves at x 1 and 3 stay on the start's side.
      {"shallow with ties", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      // y = 2x/5: 0, .4, .8, 1.2, 1.6, 2.
      {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      // x = 2y/5.
      {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {"steep upwards", 10, 10, 9, 7, {{10, 10}, {10, 9}, {9, 8}, {9, 7}}},
      {"one point", 7, 7, 7, 7, {{7, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc98::gfx_clear();
    ASSERT_EQ(pc98::gfx_move_to(c.x0, c.y0), 0);
    ASSERT_EQ(pc98::gfx_line_to(c.x1, c.y1), 0);
    EXPECT_EQ(lit_pixels(), PixelSet(c.pixels.begin(), c.pixels.end()));
    for (const auto& p : c.pixels) EXPECT_EQ(plane_colour(p.first, p.second), 7);
    int x, y;
    pc98::gfx_current_position(x, y);
    EXPECT_EQ(x, c.x1);
    EXPECT_EQ(y, c.y1);
  }
}

TEST_F(Gfx, PatternRestartsAtEachLineAndLeavesZeroBitsAlone) {
  pc98::gfx_set_color(7);
  pc98::gfx_set_pixel(1, 0);  // under a 0 bit: must stay white
  pc98::gfx_set_color(2);
  ASSERT_EQ(pc98::gfx_set_line_style(0xAAAA), 0);
  pc98::gfx_move_to(0, 0);
  ASSERT_EQ(pc98::gfx_line_to(19, 0), 0);
  ASSERT_EQ(pc98::gfx_line_to(19, 5), 0);  // starts the pattern again at (19, 0)
  PixelSet expected;
  for (int x = 0; x <= 18; x += 2) expected.insert({x, 0});
  expected.insert({1, 0});
  expected.insert({19, 0});
  expected.insert({19, 2});
  expected.insert({19, 4});
  EXPECT_EQ(lit_pixels(), expected);
  EXPECT_EQ(plane_colour(1, 0), 7);
  EXPECT_EQ(plane_colour(18, 0), 2);
  EXPECT_EQ(plane_colour(19, 0), 2);
}

TEST_F(Gfx, ClippingKeepsPixelsInsideTheViewport) {
  ASSERT_EQ(pc98::gfx_set_viewport(10, 10, 20, 20), 0);
  pc98::gfx_move_to(0, 15);
  EXPECT_EQ(pc98::gfx_line_to(30, 15), 0);
  pc98::gfx_move_to(5, 5);
  EXPECT_EQ(pc98::gfx_line_to(25, 25), 0);
  PixelSet expected;
  for (int i = 10; i <= 20; ++i) {
    expected.insert({i, 15});
    expected.insert({i, i});
  }
  EXPECT_EQ(lit_pixels(), expected);

  // Wholly outside: nothing drawn, but the position moves.
  pc98::gfx_move_to(0, 0);
  EXPECT_EQ(pc98::gfx_line_to(9, 30), -3);
  int x, y;
  pc98::gfx_current_position(x, y);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(pc98::gfx_set_pixel(21, 10), -3);
  EXPECT_EQ(pc98::gfx_set_pixel(20, 20), 0);  // the corners belong to the viewport
  EXPECT_EQ(pc98::gfx_set_pixel(10, 10), 0);
  EXPECT_EQ(lit_pixels(), expected);
}

TEST_F(Gfx, PatternPhaseCountsClippedPixels) {
  pc98::gfx_set_viewport(10, 0, 100, 100);
  pc98::gfx_set_line_style(0xAAAA);
  pc98::gfx_move_to(5, 15);  // pixel i of the line is x = 5 + i, drawn for even i
  ASSERT_EQ(pc98::gfx_line_to(20, 15), 0);
  PixelSet expected;
  for (int x = 11; x <= 19; x += 2) expected.insert({x, 15});
  EXPECT_EQ(lit_pixels(), expected);
}

TEST_F(Gfx, TextCellRulesOffTheScreenAreClippedSilently) {
  // Columns 70-80, rows 20-25 of the text screen.
  ASSERT_EQ(pc98::gfx_rectangle(8 * 70, 16 * 20, 8 * 80, 16 * 25), 0);
  PixelSet expected;
  for (int x = 560; x <= 639; ++x) expected.insert({x, 320});
  for (int y = 321; y <= 399; ++y) expected.insert({560, y});
  EXPECT_EQ(lit_pixels(), expected);
  pc98::gfx_move_to(0, 400);
  EXPECT_EQ(pc98::gfx_line_to(640, 400), -3);
  pc98::gfx_move_to(0, 399);
  EXPECT_EQ(pc98::gfx_line_to(640, 399), 0);
  EXPECT_EQ(count_colour(7), 80 + 79 + 640 - 1);  // the row meets the left side at (560, 399)
}

TEST_F(Gfx, RectangleOutline) {
  ASSERT_EQ(pc98::gfx_rectangle(6, 5, 2, 3), 0);  // corners in either order
  EXPECT_EQ(lit_pixels(), (PixelSet{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {2, 4}, {6, 4},
                                    {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}));

  pc98::gfx_clear();
  pc98::gfx_set_line_style(0xAAAA);
  ASSERT_EQ(pc98::gfx_rectangle(0, 0, 5, 4), 0);
  // Top and bottom from x 0; the sides from y 1, each with its own pattern.
  EXPECT_EQ(lit_pixels(), (PixelSet{{0, 0}, {2, 0}, {4, 0}, {0, 4}, {2, 4}, {4, 4},
                                    {0, 1}, {0, 3}, {5, 1}, {5, 3}}));

  pc98::gfx_clear();
  pc98::gfx_set_line_style(0xFFFF);
  EXPECT_EQ(pc98::gfx_rectangle(3, 3, 3, 3), 0);
  EXPECT_EQ(pc98::gfx_rectangle(10, 8, 10, 11), 0);
  EXPECT_EQ(lit_pixels(), (PixelSet{{3, 3}, {10, 8}, {10, 9}, {10, 10}, {10, 11}}));

  // An outline that surrounds the viewport draws nothing of it.
  pc98::gfx_clear();
  pc98::gfx_set_viewport(50, 50, 60, 60);
  EXPECT_EQ(pc98::gfx_rectangle(40, 40, 70, 70), -3);
  EXPECT_EQ(pc98::gfx_rectangle(0, 0, 10, 10), -3);
  EXPECT_TRUE(lit_pixels().empty());
}

struct MapCase {
  double wx, wy;
  int px, py;
};

TEST_F(Gfx, WindowMapsOntoTheViewport) {
  ASSERT_EQ(pc98::gfx_set_viewport(100, 100, 200, 200), 0);
  ASSERT_EQ(pc98::gfx_set_window(true, 0, 0, 10, 10), 0);
  const MapCase up[] = {{0, 0, 100, 200}, {10, 10, 200, 100}, {5, 5, 150, 150},
                        {10, 0, 200, 200}, {2.5, 7.5, 125, 125}, {-1, 11, 90, 90}};
  for (const auto& c : up) {
    int px, py;
    pc98::gfx_window_to_pixel(c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
  }
  ASSERT_EQ(pc98::gfx_set_window(false, 0, 0, 10, 10), 0);
  int px, py;
  pc98::gfx_window_to_pixel(0, 0, px, py);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 100);
  pc98::gfx_window_to_pixel(10, 3, px, py);
  EXPECT_EQ(px, 200);
  EXPECT_EQ(py, 130);
}

TEST_F(Gfx, WindowRoundsToTheNearestPixelHalvesAwayFromZero) {
  pc98::gfx_set_viewport(0, 0, 10, 10);
  pc98::gfx_set_window(false, 0, 0, 3, 20);
  // x: 10/3 per unit; y: 1/2 per unit.
  const MapCase cases[] = {{1, 1, 3, 1}, {2, 3, 7, 2}, {-1, -1, -3, -1}, {0, 5, 0, 3}};
  for (const auto& c : cases) {
    int px, py;
    pc98::gfx_window_to_pixel(c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
  }
}

TEST_F(Gfx, WholeScreenWindowIsThePixelGrid) {
  int px, py;
  pc98::gfx_window_to_pixel(100, 50, px, py);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 50);
  pc98::gfx_set_viewport(100, 100, 200, 200);
  pc98::gfx_set_window(true, 0, 0, 1, 1);
  ASSERT_EQ(pc98::gfx_reset_window(), 0);
  pc98::gfx_window_to_pixel(100, 50, px, py);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 50);
  EXPECT_EQ(pc98::gfx_set_pixel(639, 399), 0);  // the viewport is the whole screen again

  ASSERT_EQ(pc98::gfx_set_viewport(0, 0, 640, 400), 0);
  ASSERT_EQ(pc98::gfx_set_window(false, 0, 0, 640, 400), 0);
  const MapCase same[] = {{100, 50, 100, 50}, {0, 0, 0, 0},       {1, 1, 1, 1},
                          {599, 399, 599, 399}, {320, 200, 320, 200}, {640, 400, 640, 400}};
  for (const auto& c : same) {
    pc98::gfx_window_to_pixel(c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
  }
  EXPECT_EQ(pc98::gfx_set_pixel_w(640, 0), -3);  // one off the screen
  EXPECT_EQ(pc98::gfx_set_pixel_w(639, 399), 0);
}

TEST_F(Gfx, WindowCallsDrawLikePixelCalls) {
  pc98::gfx_set_viewport(100, 100, 200, 200);
  pc98::gfx_set_window(true, 0, 0, 10, 10);
  ASSERT_EQ(pc98::gfx_move_to_w(0, 0), 0);
  ASSERT_EQ(pc98::gfx_line_to_w(10, 0), 0);
  int x, y;
  pc98::gfx_current_position(x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 200);
  PixelSet expected;
  for (int i = 100; i <= 200; ++i) expected.insert({i, 200});
  EXPECT_EQ(lit_pixels(), expected);

  pc98::gfx_clear();
  ASSERT_EQ(pc98::gfx_rectangle_w(0, 0, 10, 10), 0);
  EXPECT_EQ(count_colour(7), 101 * 2 + 99 * 2);
  EXPECT_EQ(plane_colour(100, 100), 7);
  EXPECT_EQ(plane_colour(200, 150), 7);
  EXPECT_EQ(plane_colour(150, 150), 0);
  ASSERT_EQ(pc98::gfx_set_pixel_w(5, 5), 0);
  EXPECT_EQ(plane_colour(150, 150), 7);
}

TEST_F(Gfx, BadArgumentsAreOutOfRange) {
  EXPECT_EQ(pc98::gfx_set_window(false, 1, 0, 1, 10), -2);
  EXPECT_EQ(pc98::gfx_set_window(true, 0, 4, 10, 4), -2);
  EXPECT_EQ(pc98::gfx_set_viewport(700, 0, 800, 10), -2);  // misses the screen
  EXPECT_EQ(pc98::gfx_line_to(40000, 0), -2);
  EXPECT_EQ(pc98::gfx_flood_fill(5, 5, 8), -2);
  EXPECT_TRUE(lit_pixels().empty());
}

TEST_F(Gfx, FloodFillFillsTheInsideUpToTheBorder) {
  pc98::gfx_set_color(4);
  pc98::gfx_rectangle(10, 10, 20, 15);
  pc98::gfx_set_color(1);
  ASSERT_EQ(pc98::gfx_flood_fill(15, 12, 4), 0);
  EXPECT_EQ(count_colour(1), 9 * 4);  // x 11-19, y 11-14
  EXPECT_EQ(count_colour(4), 11 * 2 + 4 * 2);
  for (int y = 11; y <= 14; ++y)
    for (int x = 11; x <= 19; ++x) EXPECT_EQ(plane_colour(x, y), 1);

  // Filling again with the colour already there stops at once.
  ASSERT_EQ(pc98::gfx_flood_fill(15, 12, 4), 0);
  EXPECT_EQ(count_colour(1), 36);

  // The outside, which is all of the rest of the screen.
  pc98::gfx_set_color(2);
  ASSERT_EQ(pc98::gfx_flood_fill(0, 0, 4), 0);
  EXPECT_EQ(count_colour(2), 640 * 400 - 30 - 36);
  EXPECT_EQ(count_colour(1), 36);

  // Filling in the border colour itself.
  pc98::gfx_set_color(4);
  ASSERT_EQ(pc98::gfx_flood_fill(12, 12, 4), 0);
  EXPECT_EQ(count_colour(4), 30 + 36);
}

TEST_F(Gfx, FloodFillOfTheWholeScreen) {
  pc98::gfx_set_color(3);
  ASSERT_EQ(pc98::gfx_flood_fill(320, 200, 7), 0);
  EXPECT_EQ(count_colour(3), 640 * 400);
}

TEST_F(Gfx, FloodFillGoesRoundAWallWithinTheViewport) {
  pc98::gfx_set_color(4);
  pc98::gfx_move_to(5, 0);
  pc98::gfx_line_to(5, 8);  // a wall open at the bottom of the 10 x 10 viewport
  pc98::gfx_set_viewport(0, 0, 9, 9);
  pc98::gfx_set_color(1);
  ASSERT_EQ(pc98::gfx_flood_fill(0, 0, 4), 0);
  EXPECT_EQ(count_colour(1), 100 - 9);
  EXPECT_EQ(plane_colour(9, 0), 1);
  EXPECT_EQ(plane_colour(10, 0), 0);
  EXPECT_EQ(plane_colour(0, 10), 0);
}

TEST_F(Gfx, FloodFillDoesNotSlipThroughADiagonal) {
  pc98::gfx_set_viewport(0, 0, 9, 9);
  pc98::gfx_set_color(4);
  pc98::gfx_move_to(0, 9);
  pc98::gfx_line_to(9, 0);  // x + y == 9
  pc98::gfx_set_color(1);
  ASSERT_EQ(pc98::gfx_flood_fill(0, 0, 4), 0);
  EXPECT_EQ(count_colour(1), 45);  // x + y < 9: 1 + 2 + ... + 9
  EXPECT_EQ(plane_colour(8, 0), 1);
  EXPECT_EQ(plane_colour(9, 1), 0);
}

TEST_F(Gfx, FloodFillThatCannotStart) {
  pc98::gfx_set_color(4);
  pc98::gfx_set_pixel(5, 5);
  EXPECT_EQ(pc98::gfx_flood_fill(5, 5, 4), -4);  // on the border colour
  pc98::gfx_set_viewport(0, 0, 99, 99);
  EXPECT_EQ(pc98::gfx_flood_fill(100, 5, 4), -4);  // outside the viewport
  EXPECT_EQ(pc98::gfx_flood_fill(-1, 5, 4), -4);
  EXPECT_EQ(lit_pixels(), (PixelSet{{5, 5}}));
}

TEST_F(Gfx, ClearAndResetState) {
  mach_state().cells[0][0].byte = 'X';
  pc98::gfx_rectangle(0, 0, 639, 399);
  ASSERT_EQ(pc98::gfx_clear(), 0);
  EXPECT_TRUE(lit_pixels().empty());
  EXPECT_EQ(mach_state().cells[0][0].byte, 'X');

  pc98::gfx_set_color(3);
  pc98::gfx_set_line_style(0x0F0F);
  pc98::gfx_set_viewport(10, 10, 20, 20);
  pc98::gfx_set_window(true, 0, 0, 1, 1);
  pc98::gfx_move_to(15, 15);
  pc98::gfx_reset_state();
  EXPECT_EQ(pc98::gfx_get_color(), 7);
  int x, y;
  pc98::gfx_current_position(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  pc98::gfx_window_to_pixel(300, 30, x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 30);
  ASSERT_EQ(pc98::gfx_line_to(639, 0), 0);  // solid, over the whole width
  EXPECT_EQ(count_colour(7), 640);
}

}  // namespace
