// The sixel encoding of the composed screen: tiny images worked out by
// hand, and the whole 640 x 400 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/screenshot.h"
#include "platform/sixel.h"

namespace {

// The introducer, the raster attributes and the eight PC-98 colours.
std::string head(const std::string& size) {
  return "\x1bPq\"1;1;" + size +
         "#0;2;0;0;0#1;2;0;0;100#2;2;100;0;0#3;2;100;0;100"
         "#4;2;0;100;0#5;2;0;100;100#6;2;100;100;0#7;2;100;100;100";
}
const std::string kEnd = "\x1b\\";

// An image of width x height pixels from one letter a pixel, row by row:
// k black, b blue, r red, w white.
std::vector<uint8_t> image(const char* pixels) {
  std::vector<uint8_t> rgb;
  for (const char* p = pixels; *p; ++p) {
    uint8_t r = 0, g = 0, b = 0;
    if (*p == 'b') b = 255;
    if (*p == 'r') r = 255;
    if (*p == 'w') r = g = b = 255;
    rgb.insert(rgb.end(), {r, g, b});
  }
  return rgb;
}

TEST(Sixel, OneWhitePixelAndAnOffPaletteOne) {
  EXPECT_EQ(pc98::sixel_encode(image("w"), 1, 1), head("1;1") + "#7@" + kEnd);
  // Each channel counts from 128: (200, 30, 140) is magenta.
  std::vector<uint8_t> odd = {200, 30, 140};
  EXPECT_EQ(pc98::sixel_encode(odd, 1, 1), head("1;1") + "#3@" + kEnd);
}

TEST(Sixel, TwoColoursInOneBand) {
  // Column 0 red, column 1 blue, six rows: blue is ? then ~, red only ~.
  EXPECT_EQ(pc98::sixel_encode(image("rbrbrbrbrbrb"), 2, 6),
            head("2;6") + "#1?~$#2~" + kEnd);
}

TEST(Sixel, ColumnCrossingIntoASecondBand) {
  // Rows 0 and 6 white, rows 1-5 black: black 111110b = '}', white bit 0
  // '@' in the first band, bit 0 again in the second.
  EXPECT_EQ(pc98::sixel_encode(image("wkkkkkw"), 1, 7),
            head("1;7") + "#0}$#7@-#7@" + kEnd);
}

TEST(Sixel, RunsOfFourOrMoreAreCounted) {
  // Five white then three red: white "!5@" (its trailing blanks dropped),
  // red five blanks counted and its three '@' written out.
  EXPECT_EQ(pc98::sixel_encode(image("wwwwwrrr"), 8, 1),
            head("8;1") + "#2!5?@@@$#7!5@" + kEnd);
}

TEST(Sixel, WholeComposedScreen) {
  pc98::mach_use_private();
  pc98::MachineState& m = pc98::mach_state();
  std::string black = pc98::sixel_encode(pc98::screenshot_compose(m), 640, 400);
  // 66 full bands and one of four rows (1111b = 'N').
  std::string want = head("640;400");
  for (int i = 0; i < 66; ++i) want += "#0!640~-";
  want += "#0!640N" + kEnd;
  EXPECT_EQ(black, want);

  m.planes[1][0] = 0x80;                 // (0, 0) red
  m.planes[0][399 * 80 + 79] = 0x01;     // (639, 399) blue
  std::string s = pc98::sixel_encode(pc98::screenshot_compose(m), 640, 400);
  ASSERT_GT(s.size(), 4u);
  EXPECT_EQ(s.compare(0, 2, "\x1bP"), 0);
  EXPECT_EQ(s.compare(s.size() - 2, 2, kEnd), 0);
  EXPECT_EQ(std::count(s.begin(), s.end(), '-') + 1, 67);  // bands
  std::string first = head("640;400") + "#0}!639~$#2@-";
  EXPECT_EQ(s.substr(0, first.size()), first);
  // Last band: black 0111b = 'F' in column 639, blue 1000b = 'G' there.
  std::string last = "-#0!639NF$#1!639?G" + kEnd;
  ASSERT_GT(s.size(), last.size());
  EXPECT_EQ(s.substr(s.size() - last.size()), last);
}

}  // namespace
