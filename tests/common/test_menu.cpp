// Numbered menus, the top-menu side panel and the pop-up list, driven by
// key scripts.
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"
#include "tests/support/screen_test.h"

namespace {

// In C++20 a u8 literal is made of char8_t, from which std::string cannot be built directly. The
// cast keeps the UTF-8 bytes as they are.
std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Reads a dot from three bit planes of 80 bytes a line, the leftmost dot in the highest bit. For x
// 241, y 65 that is byte 65 * 80 + 30 = 5230, bit 6. Plane 0 counts 1, plane 1 counts 2 and plane
// 2 counts 4, so colour 3 means a bit in the first two planes.
int pixel(int x, int y) {
  const auto& m = pc98::mach_state();
  const int i = y * 80 + x / 8;
  const int bit = 7 - x % 8;
  return ((m.planes[0][i] >> bit) & 1) | (((m.planes[1][i] >> bit) & 1) << 1) |
         (((m.planes[2][i] >> bit) & 1) << 2);
}

// A menu of seven items at column 31, titles at rows 5 and 6, items at
// rows 7 to 13; boxes over boundaries 30 and 42 (x 240 to 336).
const char* const kTexts[] = {
    "タイトル１  ", "タイトル２  ", "1. ITEM ONE ", "2. ITEM TWO ", "3. ITEM 3   ", "4. ITEM 4   ",
    "5. ITEM 5   ", "6. ITEM 6   ", "e. END      ",
};
// The fields are the text width, the left column, the row of the first title, the number of items
// and the current item. The cast is needed because braces do not allow an int to be narrowed
// silently.
olv::MenuDescriptor make_menu(int current) { return {12, 31, 5, 7, int16_t(current)}; }

// Row 23 from column 2 as UTF-8.
std::string error_line() {
  const std::string r = olvtest::row(23);
  // The length is checked first because substr(1) throws on an empty row.
  return r.size() > 1 ? r.substr(1) : "";
}

class MenuTest : public ::testing::Test {
 protected:
  // Sets up script, keys, messages and screen anew, so the table tests call it once per case and
  // no case sees the error or the drawing of the one before. Colour mode is forced because the
  // tests check attributes and plane colours.
  void start(const std::string& script) {
    olvtest::start(script);
    olv::key_reset();
    olv::msg_set_last_code(0);
    olv::env_settings().monochrome = 0;
    olv::scr_init(1);
    olv::fkey_install();
  }
  void SetUp() override { start(""); }
};

// The attribute characters of an item row over the menu's width.
std::string item_attrs(int row) { return olvtest::attr_row(row).substr(30, 12); }

TEST_F(MenuTest, KeysChooseItems) {
  struct Case {
    const char* script;
    int current, result;
  };
  const Case cases[] = {
      {"\"1\"", 3, 1}, {"\"2\"", 1, 2}, {"\"3\"", 1, 3}, {"\"4\"", 1, 4},
      {"\"5\"", 1, 5}, {"\"6\"", 1, 6}, {"\"e\"", 1, 7}, {"\"E\"", 1, 7},
      {"\"7\" \"3\"", 1, 3},          // 7 is past the numbered items
      {"\"0\" \"2\"", 1, 2},
      {"RET", 4, 4},                  // return takes the current item
      {"UP RET", 1, 7},               // up from the first wraps to the last
      {"DOWN RET", 7, 1},             // down from the last wraps to the first
      {"DOWN DOWN RET", 1, 3},
      {"UP UP RET", 3, 1},
      {"LEFT RIGHT F1 INS DEL TAB \"5\"", 2, 5},
      {"ESC \"x\" \"6\"", 1, 6},
  };
  // After the return exactly the chosen row, 6 + item, may carry the highlight 'g'. The last code
  // is 0 even where the script holds refused keys, since the accepted key after them has cleared
  // the error.
  for (const auto& c : cases) {
    start(c.script);
    olv::MenuDescriptor menu = make_menu(c.current);
    EXPECT_EQ(olv::menu_run(menu, kTexts), c.result) << c.script;
    EXPECT_EQ(menu.current, c.result) << c.script;
    for (int i = 1; i <= 7; ++i)
      EXPECT_EQ(item_attrs(6 + i), std::string(12, i == c.result ? 'g' : '7'))
          << c.script << " item " << i;
    EXPECT_EQ(olv::msg_last_code(), 0) << c.script;
    EXPECT_EQ(pc98::mach_state().attr, 7) << c.script;
  }
}

TEST_F(MenuTest, RefusedKeysShowMessageOneWithABeep) {
  const char* const refused[] = {"\"7\"", "\"0\"", "LEFT", "RIGHT", "F1", "F10", "INS", "DEL",
                                 "TAB", "HOME", "\"x\""};
  for (const char* script : refused) {
    start(script);
    olv::MenuDescriptor menu = make_menu(2);
    // Taken after start, so the difference counts just the beeps of the menu itself.
    const uint32_t bells = pc98::mach_state().bell_count;
    // A refused key leaves the menu open and waiting, so the script running out is what ends the
    // call. The error is then still on show for the checks below.
    EXPECT_THROW(olv::menu_run(menu, kTexts), olvtest::ScriptExhausted) << script;
    EXPECT_EQ(error_line(), U(u8"正しく指示をして下さい。")) << script;
    EXPECT_EQ(olvtest::attr_row(23)[1], '2') << script;
    EXPECT_EQ(pc98::mach_state().bell_count, bells + 1) << script;
    EXPECT_EQ(menu.current, 2) << script;
  }
}

TEST_F(MenuTest, NextKeyClearsAShownError) {
  start("\"3\"");
  // The error is put up before the menu runs, so it is not one the menu caused, and the first key
  // still has to remove it.
  olv::msg_show_fixed(1);
  olv::MenuDescriptor menu = make_menu(1);
  EXPECT_EQ(olv::menu_run(menu, kTexts), 3);
  EXPECT_EQ(error_line(), "");
  EXPECT_EQ(olv::msg_last_code(), 0);
}

TEST_F(MenuTest, DrawsTitlesItemsAndBoxes) {
  start("");
  olv::MenuDescriptor menu = make_menu(2);
  // Even with an empty script everything is drawn, because the menu draws before it asks for its
  // first key.
  EXPECT_THROW(olv::menu_run(menu, kTexts), olvtest::ScriptExhausted);
  EXPECT_EQ(olvtest::row(5), std::string(30, ' ') + U(u8"タイトル１"));
  EXPECT_EQ(olvtest::row(6), std::string(30, ' ') + U(u8"タイトル２"));
  EXPECT_EQ(olvtest::row(7), std::string(30, ' ') + "1. ITEM ONE");
  EXPECT_EQ(olvtest::row(13), std::string(30, ' ') + "e. END");
  EXPECT_EQ(item_attrs(5), std::string(12, '6'));
  EXPECT_EQ(item_attrs(8), std::string(12, 'g'));
  EXPECT_EQ(item_attrs(7), std::string(12, '7'));
  // Title box lines 4 to 6 (y 64 to 96) filled blue; item box lines 6 to 13
  // (y 96 to 208) black inside; frames in colour 3.
  EXPECT_EQ(pixel(240, 64), 3);
  EXPECT_EQ(pixel(336, 96), 3);
  EXPECT_EQ(pixel(241, 65), 1);
  EXPECT_EQ(pixel(335, 95), 1);
  EXPECT_EQ(pixel(240, 150), 3);
  EXPECT_EQ(pixel(336, 208), 3);
  EXPECT_EQ(pixel(300, 150), 0);
  // One dot to the left of the boxes and, below, one line under them: the fill must not run over
  // the frame.
  EXPECT_EQ(pixel(239, 80), 0);
  EXPECT_EQ(pixel(300, 209), 0);
}

TEST_F(MenuTest, MenuDrawFillsBothBoxesBlackAndReadsNoKey) {
  start("");
  olv::MenuDescriptor menu = make_menu(3);
  // With the empty script any attempt to read a key would throw, so a plain return shows that none
  // was read.
  EXPECT_EQ(olv::menu_draw(menu, kTexts), 0);
  EXPECT_EQ(item_attrs(9), std::string(12, 'g'));
  EXPECT_EQ(pixel(240, 64), 3);
  // Black here, where menu_run fills the same title box with colour 1.
  EXPECT_EQ(pixel(241, 65), 0);
}

TEST_F(MenuTest, OneTitleMenuLayout) {
  start("");
  // With one title the items start on the row right after it, so item 1 is on row 6, not on row 7
  // as in the menus with two titles.
  olv::MenuDescriptor menu = {12, 31, 5, 3, 1};
  const char* const texts[] = {"TITLE       ", "A           ", "B           ", "C           "};
  olv::menu_draw_one_title(menu, texts);
  EXPECT_EQ(olvtest::row(5), std::string(30, ' ') + "TITLE");
  EXPECT_EQ(olvtest::row(6), std::string(30, ' ') + "A");
  EXPECT_EQ(olvtest::row(8), std::string(30, ' ') + "C");
  EXPECT_EQ(item_attrs(6), std::string(12, 'g'));
  // Title box lines 4 to 5 (y 64 to 80), item box lines 5 to 8 (y 80 to 128).
  EXPECT_EQ(pixel(300, 64), 3);
  EXPECT_EQ(pixel(300, 80), 3);
  EXPECT_EQ(pixel(300, 128), 3);
  EXPECT_EQ(pixel(300, 72), 0);
  EXPECT_EQ(pixel(300, 100), 0);
}

TEST_F(MenuTest, TopPanelHighlightsTheProgramsItem) {
  start("");
  // The items start at row 4, so item 3 is highlighted on row 6. The 26 columns of 8 dots give the
  // right edge at x 208.
  olv::frame_draw_top_panel(3);
  EXPECT_EQ(olvtest::row(2), U(u8"デ ー タ 解 析 シ ス テ ム"));
  EXPECT_EQ(olvtest::row(3), U(u8"   「Ｏｌｖ」    Ver2.30"));
  EXPECT_EQ(olvtest::row(4), U(u8"1. 解析データの設定"));
  EXPECT_EQ(olvtest::row(7), U(u8"4. 分　　　　析"));
  EXPECT_EQ(olvtest::row(10), U(u8"e. 終  了"));
  for (int r = 4; r <= 10; ++r)
    EXPECT_EQ(olvtest::attr_row(r).substr(0, 26), std::string(26, r == 6 ? 'g' : '7')) << r;
  EXPECT_EQ(olvtest::attr_row(2).substr(0, 26), std::string(26, '6'));
  // {2, 0, 26}: boxes from x 0 to 208, both black inside.
  EXPECT_EQ(pixel(0, 16), 3);
  EXPECT_EQ(pixel(208, 48), 3);
  EXPECT_EQ(pixel(208, 160), 3);
  EXPECT_EQ(pixel(100, 161), 0);
  EXPECT_EQ(pixel(100, 30), 0);
}

TEST_F(MenuTest, MenuChoiceReader) {
  struct Case {
    const char* script;
    int count, choice, next;  // next: the byte left for the next read, or -1
  };
  // Digits from 1 to count - 1 choose their item and e in either case chooses the last, number
  // count. INS gives 11, DEL 12 and a function key 13. For other keys the result is 0 and the byte
  // stays to be read: with a count of 3, "2" is a choice but "3" is left over.
  const Case cases[] = {
      {"\"1\"", 7, 1, -1},  {"\"6\"", 7, 6, -1},   {"\"7\"", 7, 0, '7'},  {"\"0\"", 7, 0, '0'},
      {"\"e\"", 7, 7, -1},  {"\"E\"", 5, 5, -1},   {"F1", 7, 13, -1},     {"F10", 7, 13, -1},
      {"INS", 7, 11, -1},   {"DEL", 7, 12, -1},    {"RET", 7, 0, 0x0D},   {"ESC \"e\"", 7, 0, 'e'},
      {"\"3\"", 3, 0, '3'}, {"\"2\"", 3, 2, -1},
  };
  for (const auto& c : cases) {
    start(c.script);
    EXPECT_EQ(olv::key_read_menu_choice(c.count), c.choice) << c.script;
    // Cases with -1 make no further read, as their script is used up.
    if (c.next >= 0) {
      EXPECT_EQ(olv::key_getc(), c.next) << c.script;
    }
  }
}

TEST_F(MenuTest, EscThenEChoosesTheLastItemOnTheNextChoiceRead) {
  start("ESC \"e\"");
  // The first read takes the ESC and leaves the e, which the second read then accepts as item 7.
  EXPECT_EQ(olv::key_read_menu_choice(7), 0);
  EXPECT_EQ(olv::key_read_menu_choice(7), 7);
}

TEST_F(MenuTest, MenuKeyReader) {
  struct Case {
    const char* script;
    int result, key, choice;
  };
  // A choice comes back in choice with key 0; the return and arrow keys come back in key with
  // choice 0. Other keys also give their code in key, but with the result -1.
  const Case cases[] = {
      {"\"4\"", 0, 0, 4}, {"F2", 0, 0, 13},  {"DOWN", 0, 0x0A, 0}, {"UP", 0, 0x0B, 0},
      {"RET", 0, 0x0D, 0}, {"LEFT", 0, 0x08, 0}, {"RIGHT", 0, 0x0C, 0}, {"HOME", -1, 0x1E, 0},
      {"\"9\"", -1, '9', 0},
  };
  for (const auto& c : cases) {
    start(c.script);
    // No case expects -7, so an output that the call leaves unset shows up as a failure.
    int key = -7, choice = -7;
    EXPECT_EQ(olv::key_read_menu(key, choice, 7), c.result) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(choice, c.choice) << c.script;
  }
}

// The pop-up list: a one-title list of four at column 51, row 5 (items at
// rows 6 to 9), with the buttons of set 6 (F1 and F10 labelled).
const char* const kPopup[] = {"LIST      ", "ONE       ", "TWO       ", "THREE     ",
                              "FOUR      "};

TEST_F(MenuTest, PopupEndsOnReturnArrowsAndLabelledKeys) {
  struct Case {
    const char* script;
    int result, key, fkey, current;
  };
  // Return and the left and right arrows end the list with the item number and their code in key.
  // A labelled function key ends it with result 0 and its number in fkey, while current keeps the
  // item reached: two steps down and F1 give 0, 1 and 3. Up and down wrap round, so up, down, down
  // goes 1, 4, 1, 2.
  const Case cases[] = {
      {"RET", 1, 0x0D, 0, 1},
      {"DOWN RET", 2, 0x0D, 0, 2},
      {"UP RET", 4, 0x0D, 0, 4},
      {"UP DOWN DOWN RIGHT", 2, 0x0C, 0, 2},
      {"DOWN LEFT", 2, 0x08, 0, 2},
      {"DOWN DOWN F1", 0, 0, 1, 3},
      {"F2 F5 INS DEL \"x\" HOME F10", 0, 0, 10, 1},
  };
  for (const auto& c : cases) {
    start(c.script);
    // The bar decides which function keys count, so it is drawn after start and before the list
    // runs. Under set 6, F2 and F5 are refused and F1 and F10 end the list.
    olv::fkey_draw_bar(6, 0);
    olv::MenuDescriptor menu = {10, 51, 5, 4, 1};
    int key = -7, fkey = -7;
    EXPECT_EQ(olv::menu_run_popup(menu, kPopup, key, fkey), c.result) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(fkey, c.fkey) << c.script;
    EXPECT_EQ(menu.current, c.current) << c.script;
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(olvtest::attr_row(5 + i).substr(50, 10),
                std::string(10, i == c.current ? 'g' : '7'))
          << c.script << " item " << i;
    EXPECT_EQ(olv::msg_last_code(), 0) << c.script;
  }
}

TEST_F(MenuTest, PopupRefusesUnlabelledKeysAndKeepsTheListOpen) {
  const char* const refused[] = {"F2", "INS", "DEL", "\"x\"", "HOME", "TAB"};
  for (const char* script : refused) {
    start(script);
    olv::fkey_draw_bar(6, 0);
    olv::MenuDescriptor menu = {10, 51, 5, 4, 1};
    int key = 0, fkey = 0;
    const uint32_t bells = pc98::mach_state().bell_count;
    // The exception shows that the list did not return on the refused key but went on to ask for
    // another.
    EXPECT_THROW(olv::menu_run_popup(menu, kPopup, key, fkey), olvtest::ScriptExhausted)
        << script;
    EXPECT_EQ(error_line(), U(u8"正しく指示をして下さい")) << script;
    EXPECT_EQ(pc98::mach_state().bell_count, bells + 1) << script;
  }
}

TEST_F(MenuTest, PopupDrawsOneTitleWithBlueTitleBox) {
  start("");
  olv::fkey_draw_bar(6, 0);
  // Item 2 is current, so the highlight belongs on row 5 + 2 = 7. Unlike menu_draw_one_title, the
  // pop-up fills its title box with colour 1.
  olv::MenuDescriptor menu = {10, 51, 5, 4, 2};
  int key = 0, fkey = 0;
  EXPECT_THROW(olv::menu_run_popup(menu, kPopup, key, fkey), olvtest::ScriptExhausted);
  EXPECT_EQ(olvtest::row(5), std::string(50, ' ') + "LIST");
  EXPECT_EQ(olvtest::row(9), std::string(50, ' ') + "FOUR");
  EXPECT_EQ(olvtest::attr_row(5).substr(50, 10), std::string(10, '6'));
  EXPECT_EQ(olvtest::attr_row(7).substr(50, 10), std::string(10, 'g'));
  // Boundaries 50 and 60 (x 400 to 480); title box lines 4-5, items 5-9.
  EXPECT_EQ(pixel(401, 65), 1);
  EXPECT_EQ(pixel(479, 79), 1);
  EXPECT_EQ(pixel(400, 80), 3);
  EXPECT_EQ(pixel(440, 100), 0);
  EXPECT_EQ(pixel(480, 144), 3);
}

}  // namespace
