// Console output: attribute sequences in both display modes, cursor and
// screen control, and the rules and boxes on the graphics planes.
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"
#include "platform/gfx.h"
#include "tests/support/screen_test.h"

namespace {

int pixel(int x, int y) {
  const auto& m = pc98::mach_state();
  const int i = y * 80 + x / 8;
  const int bit = 7 - x % 8;
  return ((m.planes[0][i] >> bit) & 1) | (((m.planes[1][i] >> bit) & 1) << 1) |
         (((m.planes[2][i] >> bit) & 1) << 2);
}

class ScrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    olvtest::start("");
    olv::key_reset();
    olv::env_settings().monochrome = 0;
    olv::scr_init(1);
  }
  void TearDown() override { olv::env_settings().monochrome = 0; }
};

// Cell attribute bits of the text screen: colour, 08h reverse, 10h blink, 20h secret.
struct AttrCase {
  int attribute;
  uint8_t colour_cell;
  uint8_t mono_cell;
};
const AttrCase kAttrCases[] = {
    {7, 0x07, 0x07},   {6, 0x06, 0x07},   {2, 0x02, 0x07},   {4, 0x04, 0x07},
    {0, 0x00, 0x07},   {1, 0x01, 0x07},   {3, 0x03, 0x07},   {5, 0x05, 0x07},
    {22, 0x0E, 0x0F},  {21, 0x0D, 0x0F},  {23, 0x0F, 0x0F},  {19, 0x0B, 0x0F},
    {16, 0x08, 0x0F},  {31, 0x0F, 0x0F},  {13, 0x0D, 0x07},  {38, 0x16, 0x17},
    {32, 0x10, 0x17},  {64, 0x20, 0x17},  {39, 0x17, 0x17},  {255, 0x07, 0x07},
};

TEST_F(ScrTest, AttributeSequencesInBothModes) {
  for (int mono = 0; mono <= 1; ++mono) {
    olv::env_settings().monochrome = int16_t(mono);
    for (const auto& c : kAttrCases) {
      pc98::mach_state().attr = 0x2A;  // something no sequence gives
      olv::scr_set_attribute(c.attribute);
      EXPECT_EQ(pc98::mach_state().attr, mono ? c.mono_cell : c.colour_cell)
          << "attribute " << c.attribute << " monochrome " << mono;
    }
  }
}

TEST_F(ScrTest, AttributeReachesTheCellsWritten) {
  olv::scr_locate(3, 1);
  olv::scr_set_attribute(22);
  olv::scr_puts("AB");
  olv::scr_set_attribute(38);
  olv::scr_puts("C");
  olv::env_settings().monochrome = 1;
  olv::scr_set_attribute(21);
  olv::scr_puts("D");
  olv::scr_set_attribute(6);
  olv::scr_puts("E");
  EXPECT_EQ(olvtest::attr_row(3).substr(0, 5), "ggGh7");
  EXPECT_EQ(olvtest::row(3), "ABCDE");
}

TEST_F(ScrTest, LocateMovesAndZeroZeroClears) {
  olv::scr_locate(5, 10);
  EXPECT_EQ(pc98::mach_state().cursor_row, 4);
  EXPECT_EQ(pc98::mach_state().cursor_col, 9);
  olv::scr_puts("text");
  EXPECT_EQ(olvtest::row(5), "         text");
  olv::scr_locate(0, 0);
  EXPECT_EQ(olvtest::row(5), "");
  EXPECT_EQ(olvtest::screen_text(), std::string(25, '\n'));
}

TEST_F(ScrTest, ClearToEndOfLine) {
  olv::scr_locate(3, 1);
  olv::scr_puts("abcdefgh");
  olv::scr_clear_eol(3, 5);
  EXPECT_EQ(olvtest::row(3), "abcd");
  EXPECT_EQ(pc98::mach_state().cursor_row, 2);
  EXPECT_EQ(pc98::mach_state().cursor_col, 4);
}

TEST_F(ScrTest, CursorOperations) {
  auto& m = pc98::mach_state();
  olv::scr_cursor(1);
  EXPECT_EQ(m.cursor_visible, 1);
  EXPECT_EQ(m.cursor_shape, 0x601C);
  olv::scr_cursor(0);
  EXPECT_EQ(m.cursor_visible, 0);
  EXPECT_EQ(m.cursor_shape, 0x201C);

  const uint32_t bells = m.bell_count;
  olv::scr_cursor(7);
  EXPECT_EQ(m.bell_count, bells + 1);

  struct Move { int op, row, col; };
  const Move moves[] = {{8, 9, 8}, {10, 10, 9}, {11, 8, 9}, {12, 9, 10}, {5, 9, 9}, {9, 9, 9}};
  for (const auto& mv : moves) {
    olv::scr_locate(10, 10);  // 0-based (9, 9)
    olv::scr_cursor(mv.op);
    EXPECT_EQ(m.cursor_row, mv.row) << "op " << mv.op;
    EXPECT_EQ(m.cursor_col, mv.col) << "op " << mv.op;
  }
}

TEST_F(ScrTest, InitSelectsModeHidesCursorAndClearsOnRequest) {
  olv::scr_cursor(1);
  pc98::gfx_set_color(4);
  pc98::gfx_set_pixel(100, 100);
  olv::scr_init(0);
  EXPECT_EQ(pc98::mach_state().graphics_mode, 1);
  EXPECT_EQ(pc98::mach_state().cursor_visible, 0);
  EXPECT_EQ(pixel(100, 100), 4);
  olv::scr_reinit(0);
  EXPECT_EQ(pixel(100, 100), 4);
  olv::scr_reinit(1);
  EXPECT_EQ(pixel(100, 100), 0);
  pc98::gfx_set_pixel(100, 100);
  olv::scr_init(1);
  EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(ScrTest, ClearGraphicsKeepsText) {
  olv::scr_locate(1, 1);
  olv::scr_puts("keep");
  pc98::gfx_set_color(7);
  pc98::gfx_set_pixel(10, 10);
  olv::scr_clear_graphics();
  EXPECT_EQ(pixel(10, 10), 0);
  EXPECT_EQ(olvtest::row(1), "keep");
}

// {3, 1, 3, 6}: edges at x 8 and 48, an inner rule at x 24; lines 1 to 4
// are y 16 to 64.
const uint8_t kSmall[] = {3, 1, 3, 6};

TEST_F(ScrTest, RulesFrameAndInnerRuleWithoutSteps) {
  olv::scr_draw_rules(kSmall, 1, 4, 2, 0);
  const int on[][2] = {{8, 16}, {48, 16}, {8, 64}, {48, 64}, {30, 16}, {30, 64},
                       {8, 40}, {48, 40}, {24, 17}, {24, 40}, {24, 63}};
  for (const auto& p : on) EXPECT_EQ(pixel(p[0], p[1]), 2) << p[0] << "," << p[1];
  const int off[][2] = {{12, 32}, {30, 32}, {30, 48}, {7, 16}, {49, 40}, {30, 65}, {23, 40}};
  for (const auto& p : off) EXPECT_EQ(pixel(p[0], p[1]), 0) << p[0] << "," << p[1];
}

TEST_F(ScrTest, RulesStepOneDrawsAHorizontalRuleUnderEveryLine) {
  olv::scr_draw_rules(kSmall, 1, 4, 2, 1);
  for (int x : {8, 12, 30, 48}) {
    EXPECT_EQ(pixel(x, 32), 2) << x;
    EXPECT_EQ(pixel(x, 48), 2) << x;
  }
  EXPECT_EQ(pixel(52, 32), 0);
  EXPECT_EQ(pixel(30, 40), 0);
}

TEST_F(ScrTest, RulesOverLines21To23HaveOneRuleAtLine22) {
  const uint8_t area[] = {2, 0, 56};
  olv::scr_draw_rules(area, 21, 23, 3, 1);
  std::string column;
  for (int y = 330; y <= 372; ++y) column += char('0' + pixel(100, y));
  // y 336 top edge, 352 the rule, 368 bottom edge.
  std::string expected(43, '0');
  expected[336 - 330] = expected[352 - 330] = expected[368 - 330] = '3';
  EXPECT_EQ(column, expected);
  EXPECT_EQ(pixel(448, 350), 3);  // right edge x = 8 * 56
  EXPECT_EQ(pixel(449, 352), 0);
}

TEST_F(ScrTest, RulesInMonochromeAreWhite) {
  olv::env_settings().monochrome = 1;
  olv::scr_draw_rules(kSmall, 1, 4, 2, 1);
  EXPECT_EQ(pixel(8, 16), 7);
  EXPECT_EQ(pixel(24, 40), 7);
  EXPECT_EQ(pixel(30, 32), 7);
}

const uint8_t kBox[] = {2, 1, 4};  // x 8 to 32

TEST_F(ScrTest, BoxIsFramedInColourThreeAndFilled) {
  olv::scr_draw_box(kBox, 1, 3, 1);
  for (const auto& p : std::initializer_list<std::pair<int, int>>{{8, 16}, {32, 48}, {20, 16}, {8, 30}})
    EXPECT_EQ(pixel(p.first, p.second), 3) << p.first << "," << p.second;
  for (const auto& p : std::initializer_list<std::pair<int, int>>{{9, 17}, {31, 47}, {20, 32}})
    EXPECT_EQ(pixel(p.first, p.second), 1) << p.first << "," << p.second;
  for (const auto& p : std::initializer_list<std::pair<int, int>>{{7, 20}, {33, 20}, {20, 49}, {20, 15}})
    EXPECT_EQ(pixel(p.first, p.second), 0) << p.first << "," << p.second;
}

TEST_F(ScrTest, BoxFillStopsAtTheFrameNotAtOtherColours) {
  pc98::gfx_set_color(2);
  pc98::gfx_move_to(8, 32);
  pc98::gfx_line_to(32, 32);  // a red line across the inside
  olv::scr_draw_box(kBox, 1, 3, 5);
  EXPECT_EQ(pixel(20, 20), 5);
  EXPECT_EQ(pixel(20, 40), 5);
}

TEST_F(ScrTest, BoxInMonochromeIsWhiteAndUnfilled) {
  olv::env_settings().monochrome = 1;
  olv::scr_draw_box(kBox, 1, 3, 1);
  EXPECT_EQ(pixel(8, 16), 7);
  EXPECT_EQ(pixel(32, 48), 7);
  EXPECT_EQ(pixel(20, 32), 0);
}

TEST_F(ScrTest, BoxWithoutInsideIsNotFilled) {
  const uint8_t flat[] = {2, 5, 5};
  olv::scr_draw_box(flat, 1, 3, 1);
  EXPECT_EQ(pixel(40, 30), 3);
  EXPECT_EQ(pixel(41, 17), 0);
  EXPECT_EQ(pixel(300, 300), 0);
  olv::scr_draw_box(kBox, 3, 3, 1);
  EXPECT_EQ(pixel(20, 48), 3);
  EXPECT_EQ(pixel(20, 49), 0);
  EXPECT_EQ(pixel(300, 300), 0);
}

}  // namespace
