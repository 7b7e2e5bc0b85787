// Keys and the function-key buttons: the key reader, the bar of row 24 and
// the common label sets, the press flash, and the key definitions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"
#include "platform/gfx.h"
#include "platform/sjis.h"
#include "tests/support/screen_test.h"

namespace {

// Button columns of F1..F10 on row 24.
const int kColumn[11] = {0, 1, 9, 17, 25, 33, 43, 51, 59, 67, 75};

// char8_t is a type of its own, so a u8 literal needs this cast before it can become a
// std::string; the bytes stay UTF-8. A null label must be sorted out before the call, as
// std::string can't be built from a null pointer.
std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A failed conversion is recorded as a test failure but doesn't stop the test, so the comparison
// that follows still runs on whatever reached out.
std::string sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(pc98::utf8_to_sjis(utf8, out)) << utf8;
  return out;
}

// Each test starts with an empty key script and an installed bar. Tests that need keys call start
// again with their own script, and do so before they draw or change settings, because start sets
// monochrome back to 0.
class FkeyTest : public ::testing::Test {
 protected:
  // The shared settings are put in a known state first and fkey_install runs last, on the screen
  // the test will use.
  void start(const std::string& script) {
    olvtest::start(script);
    olv::key_reset();
    olv::msg_set_last_code(0);
    olv::env_settings().monochrome = 0;
    olv::fkey_install();  // as every program's start-up: row 25 is free, no scrolling
  }
  void SetUp() override { start(""); }
  // The settings outlive the fixture, so a test that turned monochrome on must not pass it on to
  // the next one.
  void TearDown() override { olv::env_settings().monochrome = 0; }
};

// The label sets as the package shows them; "" is a key without a button.
struct SetCase {
  int set;
  // The label of Fk is at index k - 1. Each one fills its button: a full-width character takes two
  // Shift-JIS bytes and a half-width kana one, so " はい " is 1 + 4 + 1 = 6 and "ｷｬﾝｾﾙ " is 5 + 1 =
  // 6.
  const char8_t* labels[10];  // F1..F10
};
constexpr const char8_t* n = nullptr;  // no button
const SetCase kSets[] = {
    {2, {u8" はい ", u8"いいえ", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {3, {n, n, n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {4, {u8" 決定 ", u8" 前頁 ", u8" 次頁 ", n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {5, {n, n, n, n, n, n, n, n, n, u8" 終了 "}},
    {6, {u8" 決定 ", n, n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {7, {u8" 決定 ", u8" 複数 ", n, n, n, n, u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8"ｷｬﾝｾﾙ "}},
    {8, {u8" 決定 ", n, n, n, n, n, u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8"ｷｬﾝｾﾙ "}},
    {9, {u8" 全て ", u8" 連続 ", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {10, {u8" 開始 ", n, n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {101, {u8" 登録 ", u8" 前頁 ", u8" 次頁 ", u8"解析名", u8"変数名", u8" 整数 ", u8" 実数 ", n, u8" 編集 ", u8" 終了 "}},
    {102, {u8" 登録 ", u8" 前頁 ", u8" 次頁 ", n, n, n, n, n, n, u8" 終了 "}},
    {103, {u8" 登録 ", u8"クリア", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {104, {u8" 実行 ", u8" 前頁 ", u8" 次頁 ", n, n, n, n, n, n, u8" 終了 "}},
    {105, {u8" 実行 ", u8"クリア", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {106, {u8" 複写 ", u8" 挿入 ", u8" 削除 ", u8" 移動 ", n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {107, {u8" 整数 ", u8" 実数 ", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {108, {u8" 実行 ", n, n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {201, {u8" 登録 ", u8" 移動 ", u8" 入力 ", u8" 編集 ", u8"ソート", u8" 検索 ", n, n, n, u8" 終了 "}},
    {202, {u8"ｻﾝ複写", u8"ｻﾝ挿入", u8"ｻﾝ削除", u8"ｻﾝ移動", u8"ソート", u8" 検索 ", n, n, u8" 切換 ", u8" 終了 "}},
    {203, {u8" 実行 ", u8" 昇順 ", u8" 降順 ", u8"未使用", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8"ｷｬﾝｾﾙ "}},
    {204, {u8" 実行 ", n, n, u8"未使用", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8"ｷｬﾝｾﾙ "}},
    {205, {u8" 実行 ", u8" ＜＝ ", u8"  ＜  ", u8"  ＝  ", u8" ＝＞ ", u8"  ＞  ", n, n, n, u8"ｷｬﾝｾﾙ "}},
    {206, {n, n, n, n, n, u8"次検索", n, n, n, u8" 終了 "}},
    {207, {u8" 前頁 ", u8" 次頁 ", u8"左移動", u8"右移動", u8"NO指定", n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {208, {u8"縦入力", u8"横入力", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {209, {u8" 複写 ", u8" 挿入 ", u8" 削除 ", u8" 移動 ", n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {210, {u8" 複写 ", u8" 挿入 ", u8" 削除 ", u8" 移動 ", u8" 追加 ", n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {211, {u8" 実行 ", n, n, u8" 削除 ", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {212, {u8" 実行 ", u8" 昇順 ", u8" 降順 ", u8"未使用", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {213, {u8" 実行 ", n, n, u8"未使用", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {214, {u8" 実行 ", u8" ＜＝ ", u8"  ＜  ", u8"  ＝  ", u8" ＝＞ ", u8"  ＞  ", n, n, n, u8" 終了 "}},
    {301, {u8" 実行 ", u8" 前頁 ", u8" 次頁 ", u8" 追加 ", u8" 更新 ", u8"実行変", u8" 複写 ", u8" 削除 ", n, u8" 終了 "}},
    {302, {u8" 登録 ", u8" 整数 ", u8" 実数 ", u8" 削除 ", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {303, {u8" 登録 ", u8" 整数 ", u8" 実数 ", u8"クリア", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {503, {u8" 実行 ", u8" 前頁 ", u8" 次頁 ", u8" 追加 ", u8" 更新 ", n, u8" 複写 ", u8" 削除 ", n, u8" 終了 "}},
    {504, {u8" 登録 ", u8"諸設定", n, u8" 削除 ", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {512, {u8" 登録 ", u8" 変数 ", n, n, n, n, n, n, n, u8" 終了 "}},
    {540, {u8" 登録 ", n, n, u8" 削除 ", n, u8"ｳｨﾝﾄﾞｰ", u8"ｳｨﾝ前 ", u8"ｳｨﾝ次 ", n, u8" 終了 "}},
    {701, {u8" 開始 ", n, n, n, n, n, n, n, n, u8" 終了 "}},
    {702, {n, n, n, n, n, n, n, n, n, u8" 終了 "}},
    {703, {u8" ｶﾗｰ  ", u8" ﾓﾉｸﾛ ", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {704, {u8" する ", u8"しない", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {705, {u8"PR-201", u8"ESC/P ", n, n, n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {706, {u8"Ａ４縦", u8"Ａ４横", u8"Ｂ４縦", u8"Ｂ４横", n, n, n, n, n, u8"ｷｬﾝｾﾙ "}},
    {707, {u8" 登録 ", n, n, n, n, n, n, n, n, u8" 終了 "}},
};

// The Shift-JIS bytes of row 24 over the button of Fk.
std::string button_bytes(int k) {
  std::string out;
  // Columns count from 1 but cells from 0, hence cells[23] for row 24 and c - 1 for the column. F6
  // starts at column 43, so its bytes come from cells 42 to 47.
  for (int c = kColumn[k]; c < kColumn[k] + 6; ++c)
    out += char(pc98::mach_state().cells[23][c - 1].byte);
  return out;
}

// The string has one letter per column, so the button starts at offset kColumn[k] - 1. F10 takes
// offsets 74 to 79, the end of an 80-column row.
std::string button_attrs(int k) { return olvtest::attr_row(24).substr(size_t(kColumn[k] - 1), 6); }

TEST_F(FkeyTest, EverySetShowsItsSixByteLabels) {
  for (const auto& s : kSets) {
    // The sets are drawn over one another without clearing, so a blank button passes only if
    // drawing it really wipes the label of the set before.
    olv::fkey_draw_bar(s.set, 0);
    for (int k = 1; k <= 10; ++k) {
      const char8_t* label = s.labels[k - 1];
      const std::string bytes = label == nullptr ? std::string(6, ' ') : sjis(U(label));
      // This checks the table above rather than the bar: a label of another length would make the
      // next comparison fail for the wrong reason.
      EXPECT_EQ(bytes.size(), 6u) << "set " << s.set << " F" << k;
      EXPECT_EQ(button_bytes(k), bytes) << "set " << s.set << " F" << k;
      // In colour, 'f' marks a button with a label and 'h' a blank one.
      EXPECT_EQ(button_attrs(k), std::string(6, label == nullptr ? 'h' : 'f'))
          << "set " << s.set << " F" << k;
    }
  }
}

// The ordinal counts labelled buttons from the left, starting at 1, and is 0 for a key without a
// button.
TEST_F(FkeyTest, OrdinalsNumberTheLabelledKeys) {
  struct MapCase {
    int set;
    // Indexed by the key number itself. Entries 0, 11 and 12 lie outside F1..F10 and must give 0
    // in each set.
    int map[13];
  };
  // In set 101 only F8 is blank, so F7 is 7, F8 is 0, F9 moves up to 8 and F10 to 9. The unknown
  // set 999 has no labels and so no ordinals.
  const MapCase cases[] = {
      {9, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}},
      {206, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0}},
      {101, {0, 1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 0, 0}},
      {702, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {999, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    olv::fkey_draw_bar(c.set, 0);
    for (int k = 0; k <= 12; ++k)
      EXPECT_EQ(olv::fkey_button_ordinal(k), c.map[k]) << "set " << c.set << " k " << k;
  }
}

TEST_F(FkeyTest, BarPlacesButtonsWithTheWiderGapAfterF5) {
  olv::fkey_draw_bar(101, 0);
  // F5 ends at column 38 and F6 starts at 43, which leaves four blanks; the other gaps are two.
  // The blank F8 shows as six spaces between its gaps. The last label stands without its closing
  // space, because row() gives no trailing blanks.
  const std::string expected = U(u8" 登録 " "  " " 前頁 " "  " " 次頁 " "  " "解析名" "  " "変数名"
                                 "    " " 整数 " "  " " 実数 " "  " "      " "  " " 編集 " "  "
                                 " 終了");
  EXPECT_EQ(olvtest::row(24), expected);
  std::string attrs(80, '7');
  // The first 6 is the number of letters replaced, the second the number put in. The gaps between
  // the buttons keep '7'.
  for (int k = 1; k <= 10; ++k) attrs.replace(size_t(kColumn[k] - 1), 6, 6, k == 8 ? 'h' : 'f');
  EXPECT_EQ(olvtest::attr_row(24), attrs);
}

TEST_F(FkeyTest, UnknownSetDrawsTenBlankButtons) {
  olv::fkey_draw_bar(999, 0);
  // Blank buttons leave no text on the row, so only the attributes below can show that they were
  // drawn.
  EXPECT_EQ(olvtest::row(24), "");
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(button_attrs(k), "hhhhhh") << k;
}

TEST_F(FkeyTest, ClearFlagClearsRowsOneTo22AndTheGraphics) {
  olv::scr_init(1);
  // Rows 1 and 22 are the two ends of the area to be cleared; row 23 is the first one that must
  // survive.
  for (int r : {1, 22, 23}) {
    olv::scr_locate(r, 1);
    olv::scr_puts("text");
  }
  pc98::gfx_set_color(7);
  pc98::gfx_set_pixel(5, 5);
  // With flag 0 both text and graphics stay, which proves that the clearing seen after the second
  // call comes from the flag and not from drawing the bar.
  olv::fkey_draw_bar(5, 0);
  EXPECT_EQ(olvtest::row(1), "text");
  EXPECT_NE(pc98::gfx_get_pixel(5, 5), 0);
  olv::fkey_draw_bar(5, 1);
  EXPECT_EQ(olvtest::row(1), "");
  EXPECT_EQ(olvtest::row(22), "");
  EXPECT_EQ(olvtest::row(23), "text");
  EXPECT_EQ(pc98::gfx_get_pixel(5, 5), 0);
}

TEST_F(FkeyTest, KeyReadTellsKeysApart) {
  struct Case {
    const char* script;
    int result, key, fkey;
  };
  // Cursor keys, RET and function keys give 0. Other keys give -1 but still deliver their code in
  // key. INS and DEL follow F10 as 11 and 12. An ESC before an ordinary character is swallowed, so
  // ESC "x" reads as 'x'.
  const Case cases[] = {
      {"UP", 0, 0x0B, 0},     {"DOWN", 0, 0x0A, 0},  {"LEFT", 0, 0x08, 0},
      {"RIGHT", 0, 0x0C, 0},  {"RET", 0, 0x0D, 0},   {"HOME", -1, 0x1E, 0},
      {"TAB", -1, 0x09, 0},   {"\"a\"", -1, 'a', 0}, {"ESC \"x\"", -1, 'x', 0},
      {"F1", 0, 0, 1},        {"F10", 0, 0, 10},     {"INS", 0, 0, 11},
      {"DEL", 0, 0, 12},
  };
  for (const auto& c : cases) {
    start(c.script);
    // Neither value can come from the reader in these cases, so an output that it forgets to set,
    // even to 0, is noticed.
    int key = -7, fkey = -7;
    EXPECT_EQ(olv::key_read(key, fkey), c.result) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(fkey, c.fkey) << c.script;
  }
}

// A key that is no function key makes fkey_read return 0 and stays in line for key_getc, so the
// caller loses nothing.
TEST_F(FkeyTest, FkeyReadPushesOtherKeysBack) {
  start("\"x\" ESC \"y\" RET");
  EXPECT_EQ(olv::fkey_read(0), 0);
  EXPECT_EQ(olv::key_getc(), 'x');
  EXPECT_EQ(olv::fkey_read(0), 0);  // the ESC is dropped
  EXPECT_EQ(olv::key_getc(), 'y');
  EXPECT_EQ(olv::fkey_read(0), 0);
  EXPECT_EQ(olv::key_getc(), 0x0D);
}

TEST_F(FkeyTest, PressedButtonFlashesUntilRedrawn) {
  start("F2");
  olv::fkey_draw_bar(2, 0);
  // Reading the key also paints its button, so the bar must be drawn first. The flash changes the
  // attributes and leaves the label alone.
  EXPECT_EQ(olv::fkey_read(0), 2);
  EXPECT_EQ(button_attrs(2), "dddddd");
  // The plain literal is compared directly with the Shift-JIS bytes of the screen, without sjis(),
  // so it depends on the execution character set being Shift-JIS. The u8 labels above don't.
  EXPECT_EQ(button_bytes(2), std::string("いいえ"));
  EXPECT_EQ(button_attrs(1), "ffffff");
  const auto& m = pc98::mach_state();
  EXPECT_EQ(m.cursor_visible, 0);
  EXPECT_EQ(m.cursor_row, 23);
  // The cursor is left on the first column of the button, counted from 0: F2 starts at column 9,
  // which gives 8. The text attribute is back at 7, so later output doesn't pick up the flash.
  EXPECT_EQ(m.cursor_col, 8);
  EXPECT_EQ(m.attr, 7);
  olv::fkey_redraw(2);
  EXPECT_EQ(button_attrs(2), "ffffff");
}

TEST_F(FkeyTest, FlashAppliesTheCursorOp) {
  start("F10");
  olv::fkey_draw_bar(2, 0);
  // The argument decides the cursor after the flash: 0 hid it in the test above, 1 shows it here.
  EXPECT_EQ(olv::fkey_read(1), 10);
  EXPECT_EQ(pc98::mach_state().cursor_visible, 1);
  EXPECT_EQ(pc98::mach_state().cursor_col, 74);
}

TEST_F(FkeyTest, PressedButtonInMonochromeIsPlain) {
  start("F1");
  // This must follow start, which resets the setting, and come before the bar is drawn, since
  // drawing chooses the attributes.
  olv::env_settings().monochrome = 1;
  olv::fkey_draw_bar(2, 0);
  // In monochrome a labelled button has the 'h' that colour keeps for blank ones, so a press shows
  // as plain '7' instead of 'd'.
  EXPECT_EQ(button_attrs(1), "hhhhhh");
  EXPECT_EQ(olv::fkey_read(0), 1);
  EXPECT_EQ(button_attrs(1), "777777");
}

// F3 has no label in set 2, yet its number is still returned; it is only the flash that needs a
// label. INS and DEL have no button on the bar.
TEST_F(FkeyTest, BlankButtonAndInsDelDoNotFlash) {
  start("F3 INS DEL");
  olv::fkey_draw_bar(2, 0);
  const std::string before = olvtest::attr_row(24);
  EXPECT_EQ(olv::fkey_read(0), 3);
  EXPECT_EQ(olv::fkey_read(0), 11);
  EXPECT_EQ(olv::fkey_read(0), 12);
  EXPECT_EQ(olvtest::attr_row(24), before);
}

TEST_F(FkeyTest, RedrawAllRedrawsOnlyLabelledButtons) {
  olv::fkey_draw_bar(2, 0);
  olv::scr_locate(24, 1);
  olv::scr_set_attribute(7);
  // Overwriting the bar makes each redrawn button stand out, and the untouched ones keep their
  // '#'.
  olv::scr_puts(std::string(79, '#').c_str());
  const std::string junk = olvtest::row(24);
  // 12, 11 and -1 name no button and must change nothing, whereas 0 below stands for the whole
  // bar.
  olv::fkey_redraw(12);
  olv::fkey_redraw(11);
  olv::fkey_redraw(-1);
  EXPECT_EQ(olvtest::row(24), junk);
  olv::fkey_redraw(0);
  EXPECT_EQ(button_bytes(1), std::string(" はい "));
  EXPECT_EQ(button_bytes(2), std::string("いいえ"));
  EXPECT_EQ(button_bytes(10), std::string("ｷｬﾝｾﾙ "));
  EXPECT_EQ(button_attrs(10), "ffffff");
  EXPECT_EQ(button_bytes(3), "######");
  EXPECT_EQ(button_attrs(3), "777777");
}

TEST_F(FkeyTest, SetLabelPadsAndCutsToSixBytes) {
  olv::fkey_draw_bar(2, 0);
  // The first two arguments add up to a slot counted from 0: 2 + 0 is F3, 0 + 3 is F4, and 9 + 1 =
  // 10 is past F10 and refused. The new label appears on the screen with the redraw.
  olv::fkey_set_label(2, 0, "ab");
  olv::fkey_redraw(3);
  EXPECT_EQ(button_bytes(3), "ab    ");
  EXPECT_EQ(button_attrs(3), "ffffff");
  olv::fkey_set_label(0, 3, "abcdefgh");  // slot 3: F4
  olv::fkey_redraw(4);
  EXPECT_EQ(button_bytes(4), "abcdef");
  EXPECT_EQ(olv::fkey_set_label(9, 1, "x"), -1);
  // F3 now has a label but still has ordinal 0, because set_label doesn't renumber the keys.
  EXPECT_EQ(olv::fkey_button_ordinal(3), 0);  // numbering is the bar's, not the slot's
}

TEST_F(FkeyTest, LoadLabelsFillsNumbersAndDraws) {
  const char* const labels[10] = {nullptr, " 印刷 ", nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, " 桁数 ", " 戻る "};
  olv::fkey_load_labels(labels, 0);
  EXPECT_EQ(button_bytes(2), std::string(" 印刷 "));
  EXPECT_EQ(button_attrs(1), "hhhhhh");
  EXPECT_EQ(button_attrs(9), "ffffff");
  // Loading numbers the keys just as drawing a set does: F2, F9 and F10 become 1, 2 and 3.
  EXPECT_EQ(olv::fkey_button_ordinal(2), 1);
  EXPECT_EQ(olv::fkey_button_ordinal(9), 2);
  EXPECT_EQ(olv::fkey_button_ordinal(10), 3);
  EXPECT_EQ(olv::fkey_button_ordinal(1), 0);
}

TEST_F(FkeyTest, InstallProgramsEscDigitAndRestorePutsTheOldBack) {
  // A start without fkey_install, so that the definitions saved next are the ones that
  // fkey_restore has to bring back.
  olvtest::start("");
  auto& m = pc98::mach_state();
  uint8_t before[11][16];
  for (int k = 1; k <= 10; ++k) std::memcpy(before[k], m.fkey_defs[k], 16);
  olv::fkey_install();
  EXPECT_EQ(m.fkey_line, 0);
  for (int k = 1; k <= 10; ++k) {
    // The initializer fills the other 14 bytes with zeros, so the whole entry is compared. F1
    // sends ESC '0' and F10 ESC '9'.
    uint8_t expected[16] = {0x1b, uint8_t('0' + k - 1)};
    EXPECT_EQ(std::memcmp(m.fkey_defs[k], expected, 16), 0) << k;
  }
  // Text on the screen lets the test see that fkey_restore clears it as well as giving row 25 back
  // to the key line.
  olv::scr_locate(1, 1);
  olv::scr_puts("screen");
  olv::fkey_restore();
  EXPECT_EQ(m.fkey_line, 1);
  EXPECT_EQ(olvtest::row(1), "");
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(std::memcmp(m.fkey_defs[k], before[k], 16), 0) << k;
}

TEST_F(FkeyTest, WriteDefinitionCutsAtFifteenBytes) {
  olv::fkey_write_definition(5, "ABCDEFGHIJKLMNOPQRST");
  uint8_t block[16];
  // The filler proves that the 0 in byte 15 was written by the call and wasn't there before.
  std::memset(block, 0xEE, sizeof block);
  EXPECT_EQ(olv::fkey_read_definition(5, block), 0);
  EXPECT_EQ(std::memcmp(block, "ABCDEFGHIJKLMNO", 15), 0);
  EXPECT_EQ(block[15], 0);
  olv::fkey_write_definition(6, "ab");
  olv::fkey_read_definition(6, block);
  // The bytes after "ab" must be zero, so a short definition leaves no tail behind.
  const uint8_t expected[16] = {'a', 'b'};
  EXPECT_EQ(std::memcmp(block, expected, 16), 0);
}

// At the end of the program the screen goes to standard error, where the
// death test can read it.
void dump_screen() { std::fputs(olvtest::screen_text().c_str(), stderr); }

// An illegal number ends the program with code 1. EXPECT_EXIT runs each call in a child process,
// so neither the exit nor the hook reaches this one. 31 is the last legal number, and 0 is legal
// too, with the meaning tested below.
TEST_F(FkeyTest, IllegalKeyNumberEndsTheProgram) {
  uint8_t block[16];
  EXPECT_EXIT(
      {
        pc98::mach_add_exit_hook(dump_screen);
        olv::fkey_write_definition(32, "x");
      },
      ::testing::ExitedWithCode(1), "illegal key-no 32");
  EXPECT_EXIT(
      {
        pc98::mach_add_exit_hook(dump_screen);
        olv::fkey_read_definition(-1, block);
      },
      ::testing::ExitedWithCode(1), "illegal key-no -1");
  EXPECT_EQ(olv::fkey_read_definition(31, block), 0);
}

TEST_F(FkeyTest, KeyZeroPassesTheWholeTable) {
  uint8_t table[386];
  EXPECT_EQ(olv::fkey_read_definition(0, table), 0);
  EXPECT_EQ(table[0], 0x1b);  // F1 as fkey_install programmed it
  EXPECT_EQ(table[1], '0');
  // In the block that key 0 passes, Fk starts at byte (k - 1) * 16, so F2 is at 16, while
  // fkey_defs is indexed by k itself. Only F2 is changed; F3 must come back with its '2'.
  table[16] = 'Q';  // F2
  table[17] = 0;
  EXPECT_EQ(olv::fkey_write_definition(0, reinterpret_cast<const char*>(table)), 0);
  EXPECT_EQ(pc98::mach_state().fkey_defs[2][0], 'Q');
  EXPECT_EQ(pc98::mach_state().fkey_defs[2][1], 0);
  EXPECT_EQ(pc98::mach_state().fkey_defs[3][1], '2');
}

}  // namespace
