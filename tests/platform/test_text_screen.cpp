// The console byte interpreter and the text dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/textscreen.h"

namespace pc98 {
namespace {

// UTF-8 text from a u8 literal (narrow literals of this build are Shift-JIS).
std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A fresh private machine and parser for every test.
MachineState& fresh_machine() {
  mach_use_private();
  tscr_reset_parser();
  return mach_state();
}

class TextScreen : public ::testing::Test {
 protected:
  MachineState& m = fresh_machine();

  void put(std::string_view bytes) { tscr_write(m, bytes); }
  // One row of the text dump, without its LF.
  std::string row(int r) const { return line_of(tscr_dump_text(m), r); }
  std::string attrs(int r) const { return line_of(tscr_dump_attr(m), r); }

  static std::string line_of(const std::string& dump, int r) {
    size_t start = 0;
    for (int i = 0; i < r; ++i) start = dump.find('\n', start) + 1;
    return dump.substr(start, dump.find('\n', start) - start);
  }
};

// ---- Cursor movement ----

struct CursorCase {
  const char* name;
  const char* input;
  int row, col;  // expected cursor, 0-based
};

const CursorCase kCursorCases[] = {
    {"position_H", "\x1b[5;10H", 4, 9},
    {"position_f", "\x1b[5;10f", 4, 9},
    {"position_default_home", "\x1b[3;3H\x1b[H", 0, 0},
    {"position_zero_means_one", "\x1b[3;3H\x1b[0;0H", 0, 0},
    {"position_row_only", "\x1b[3;3H\x1b[7H", 6, 0},
    {"position_missing_row", "\x1b[;7H", 0, 6},
    {"position_clamped", "\x1b[30;99H", 24, 79},
    {"position_value_capped", "\x1b[99999999999;5H", 24, 4},
    {"up_n", "\x1b[10;10H\x1b[3A", 6, 9},
    {"up_default", "\x1b[10;10H\x1b[A", 8, 9},
    {"up_zero_is_one", "\x1b[10;10H\x1b[0A", 8, 9},
    {"up_clamped", "\x1b[2;2H\x1b[5A", 0, 1},
    {"down_n", "\x1b[10;10H\x1b[4B", 13, 9},
    {"down_clamped", "\x1b[10;10H\x1b[40B", 24, 9},
    {"right_n", "\x1b[10;10H\x1b[5C", 9, 14},
    {"right_clamped", "\x1b[24;79H\x1b[9C", 23, 79},
    {"left_n", "\x1b[10;10H\x1b[2D", 9, 7},
    {"left_clamped", "\x1b[2;3H\x1b[9D", 1, 0},
    {"save_restore", "\x1b[5;6H\x1b[s\x1b[20;1H\x1b[u", 4, 5},
    {"carriage_return", "\x1b[3;1HABC\r", 2, 0},
    {"line_feed_keeps_column", "\x1b[3;1HABC\n", 3, 3},
    {"backspace", "ABC\b", 0, 2},
    {"backspace_stops_at_column_1", "A\b\b\b", 0, 0},
    {"other_controls_ignored", "A\x01\x09\x0b\x0c\x1f", 0, 1},
};

class CursorTest : public TextScreen, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, EndsAt) {
  put(GetParam().input);
  EXPECT_EQ(m.cursor_row, GetParam().row);
  EXPECT_EQ(m.cursor_col, GetParam().col);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CursorTest, ::testing::ValuesIn(kCursorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreen, BackspaceDoesNotErase) {
  put("AB\bC");
  EXPECT_EQ(row(0), "AC");
  put("\b\b");
  EXPECT_EQ(row(0), "AC");
}

TEST_F(TextScreen, BellCounts) {
  put("\a\aA\a");
  EXPECT_EQ(m.bell_count, 3u);
  EXPECT_EQ(row(0), "A");
}

// ---- Attributes ----

struct AttrCase {
  const char* name;
  const char* input;  // followed by writing "X" at the home position
  char expected;
};

const AttrCase kAttrCases[] = {
    {"yellow_reverse", "\x1b[33;7m", 'g'},
    {"cyan_reverse", "\x1b[36;7m", 'f'},
    {"magenta_reverse", "\x1b[35;7m", 'd'},
    {"white_reverse", "\x1b[37;7m", 'h'},
    {"yellow_blink", "\x1b[33;5m", 'G'},
    {"reverse_alone_is_white", "\x1b[7m", 'h'},
    {"white_blink", "\x1b[37;5m", 'H'},
    {"reset_by_empty", "\x1b[33;7m\x1b[m", '7'},
    {"black", "\x1b[30m", '0'},
    {"red", "\x1b[31m", '2'},
    {"green", "\x1b[32m", '4'},
    {"blue", "\x1b[34m", '1'},
    {"red_background_is_reverse", "\x1b[41m", 'c'},
    {"blue_background_is_reverse", "\x1b[44m", 'b'},
    {"secret", "\x1b[8m", '-'},
    {"green_reverse_blink", "\x1b[5;7;32m", 'm'},
    {"zero_resets_midway", "\x1b[7;5;0;31m", '2'},
    {"each_sequence_sets_all", "\x1b[33m\x1b[7m", 'h'},
    {"unknown_numbers_ignored", "\x1b[1;4;33;99m", '6'},
    {"empty_first_parameter", "\x1b[;7m", 'h'},
    {"sixteen_numbers_kept", "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;7m", 'h'},
    {"seventeenth_number_dropped", "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;7m", '7'},
    {"huge_value_ignored", "\x1b[7;99999999999999m", 'h'},
};

class AttrTest : public TextScreen, public ::testing::WithParamInterface<AttrCase> {};

TEST_P(AttrTest, CellTakesAttribute) {
  put(GetParam().input);
  put("X");
  EXPECT_EQ(attrs(0)[0], GetParam().expected);
  EXPECT_EQ(attrs(0)[1], '7');  // untouched cell
}

INSTANTIATE_TEST_SUITE_P(Sgr, AttrTest, ::testing::ValuesIn(kAttrCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextAttrChar, AllClasses) {
  struct { uint8_t attr; char c; } cases[] = {
      {0x00, '0'}, {0x07, '7'}, {0x03, '3'},
      {kAttrReverse | 0, 'a'}, {kAttrReverse | 6, 'g'}, {kAttrReverse | 7, 'h'},
      {kAttrBlink | 0, 'A'}, {kAttrBlink | 7, 'H'},
      {kAttrReverse | kAttrBlink | 0, 'i'}, {kAttrReverse | kAttrBlink | 7, 'p'},
      {kAttrSecret | 7, '-'}, {kAttrSecret | kAttrReverse | kAttrBlink | 2, '-'},
  };
  for (const auto& c : cases) EXPECT_EQ(tscr_attr_char(c.attr), c.c) << int(c.attr);
}

// ---- Modes ----

TEST_F(TextScreen, FunctionKeyLineAndCursorModes) {
  ASSERT_EQ(m.fkey_line, 1);
  ASSERT_EQ(m.cursor_visible, 1);
  put("\x1b[>1h");
  EXPECT_EQ(m.fkey_line, 0);
  put("\x1b[>5h");
  EXPECT_EQ(m.cursor_visible, 0);
  put("\x1b[>3h\x1b[>3l");  // other modes change nothing
  EXPECT_EQ(m.fkey_line, 0);
  EXPECT_EQ(m.cursor_visible, 0);
  put("\x1b[>1l");
  EXPECT_EQ(m.fkey_line, 1);
  put("\x1b[>5l");
  EXPECT_EQ(m.cursor_visible, 1);
  EXPECT_EQ(row(0), "");
}

// ---- Clearing ----

struct ClearCase {
  const char* name;
  const char* input;  // after "ABCDEFGH" on row 1 and "second" on row 2
  const char* row0;
  int col;  // cursor column afterwards
};

const ClearCase kClearCases[] = {
    {"to_end", "\x1b[1;4H\x1b[K", "ABC", 3},
    {"to_end_zero", "\x1b[1;4H\x1b[0K", "ABC", 3},
    {"from_start", "\x1b[1;4H\x1b[1K", "    EFGH", 3},
    {"whole_line", "\x1b[1;4H\x1b[2K", "", 3},
    {"unknown_erase_dropped", "\x1b[1;4H\x1b[3K", "ABCDEFGH", 3},
};

class ClearTest : public TextScreen, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, ClearsPartOfLine) {
  put("ABCDEFGH\r\nsecond");
  put(GetParam().input);
  EXPECT_EQ(row(0), GetParam().row0);
  EXPECT_EQ(row(1), "second");
  EXPECT_EQ(m.cursor_row, 0);
  EXPECT_EQ(m.cursor_col, GetParam().col);
}

INSTANTIATE_TEST_SUITE_P(Erase, ClearTest, ::testing::ValuesIn(kClearCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreen, ClearScreenHomesAndTakesAttribute) {
  put("one\r\ntwo\x1b[25;80HZ\x1b[36;7m\x1b[2J");
  EXPECT_EQ(tscr_dump_text(m), std::string(25, '\n'));
  EXPECT_EQ(attrs(0), std::string(80, 'f'));
  EXPECT_EQ(attrs(24), std::string(80, 'f'));
  EXPECT_EQ(m.cursor_row, 0);
  EXPECT_EQ(m.cursor_col, 0);
}

TEST_F(TextScreen, EraseTakesCurrentAttribute) {
  put("ABCDEF\x1b[1;3H\x1b[31m\x1b[K");
  EXPECT_EQ(attrs(0).substr(0, 4), "7722");
}

TEST_F(TextScreen, ClearFunctionResetsEverything) {
  put("\x1b[33;7mtext\x1b[10;10H");
  tscr_clear(m);
  EXPECT_EQ(tscr_dump_text(m), std::string(25, '\n'));
  EXPECT_EQ(attrs(0), std::string(80, '7'));
  EXPECT_EQ(m.attr, kAttrDefault);
  EXPECT_EQ(m.cursor_row, 0);
  EXPECT_EQ(m.cursor_col, 0);
}

// ---- Text ----

TEST_F(TextScreen, DoubleByteTakesTwoCells) {
  put("亜A");  // 88h 9Fh 41h
  EXPECT_EQ(m.cells[0][0].byte, 0x88);
  EXPECT_EQ(m.cells[0][0].kind, kCellLead);
  EXPECT_EQ(m.cells[0][1].byte, 0x9F);
  EXPECT_EQ(m.cells[0][1].kind, kCellTrail);
  EXPECT_EQ(m.cells[0][2].byte, 'A');
  EXPECT_EQ(m.cursor_col, 3);
  EXPECT_EQ(row(0), U(u8"亜A"));
}

TEST_F(TextScreen, DoubleByteCellsShareAttribute) {
  put("\x1b[33;5m亜");
  EXPECT_EQ(attrs(0).substr(0, 3), "GG7");
}

TEST_F(TextScreen, LoneLeadThenNonTrailByte) {
  put("\x88" "1");  // 31h cannot follow a lead byte
  EXPECT_EQ(m.cells[0][0].byte, 0x88);
  EXPECT_EQ(m.cells[0][0].kind, kCellSingle);
  EXPECT_EQ(m.cells[0][1].byte, '1');
  EXPECT_EQ(m.cells[0][1].kind, kCellSingle);
  EXPECT_EQ(m.cursor_col, 2);
  EXPECT_EQ(row(0), U(u8"\uFFFD1"));
}

TEST_F(TextScreen, LoneLeadThenEscapeSequence) {
  put("\x88\x1b[7mZ");
  EXPECT_EQ(m.cells[0][0].kind, kCellSingle);
  EXPECT_EQ(row(0), U(u8"\uFFFDZ"));
  EXPECT_EQ(attrs(0).substr(0, 2), "7h");
}

TEST_F(TextScreen, LeadThenAsciiLetterIsOnePair) {
  // 41h is a trail byte: 88h 41h is one (unassigned) double-byte code.
  put("\x88" "A");
  EXPECT_EQ(m.cells[0][0].kind, kCellLead);
  EXPECT_EQ(m.cells[0][1].kind, kCellTrail);
  EXPECT_EQ(m.cursor_col, 2);
  EXPECT_EQ(row(0), U(u8"\uFFFD\uFFFD"));
}

TEST_F(TextScreen, LeadThenControlByte) {
  put("\x88\r" "B");
  EXPECT_EQ(row(0), "B");  // the lone lead took column 1, then CR, then B over it
  EXPECT_EQ(m.cells[0][0].kind, kCellSingle);
}

TEST_F(TextScreen, LeadByteSplitAcrossWrites) {
  put("\x88");
  EXPECT_EQ(m.cursor_col, 0);
  EXPECT_EQ(m.cells[0][0].byte, ' ');
  put("\x9f");
  EXPECT_EQ(m.cells[0][0].kind, kCellLead);
  EXPECT_EQ(m.cells[0][1].kind, kCellTrail);
  EXPECT_EQ(m.cursor_col, 2);
  EXPECT_EQ(row(0), U(u8"亜"));
}

TEST_F(TextScreen, SingleBytesOfEveryClass) {
  put("\xb1\xdf" "a\x80\xa0\xfd\x7f~");
  EXPECT_EQ(row(0), U(u8"ｱﾟa\uFFFD\uFFFD\uFFFD\uFFFD~"));
  EXPECT_EQ(m.cursor_col, 8);
}

TEST_F(TextScreen, WriteInColumn80Wraps) {
  put("\x1b[1;80HZ");
  EXPECT_EQ(m.cells[0][79].byte, 'Z');
  EXPECT_EQ(m.cursor_row, 1);
  EXPECT_EQ(m.cursor_col, 0);
  put("Y");
  EXPECT_EQ(row(1), "Y");
}

TEST_F(TextScreen, DoubleByteAtColumn80GoesToNextLine) {
  put("\x1b[1;80HQ\x1b[1;80H亜");
  EXPECT_EQ(m.cells[0][79].byte, 'Q');  // left as it was
  EXPECT_EQ(m.cells[0][79].kind, kCellSingle);
  EXPECT_EQ(m.cells[1][0].kind, kCellLead);
  EXPECT_EQ(m.cells[1][1].kind, kCellTrail);
  EXPECT_EQ(m.cursor_row, 1);
  EXPECT_EQ(m.cursor_col, 2);
  EXPECT_EQ(row(1), U(u8"亜"));
}

TEST_F(TextScreen, DoubleByteEndingInColumn80Wraps) {
  put("\x1b[1;79H亜");
  EXPECT_EQ(m.cells[0][78].kind, kCellLead);
  EXPECT_EQ(m.cursor_row, 1);
  EXPECT_EQ(m.cursor_col, 0);
}

// Rows labelled at 1, 2, 24 and 25 (1-based), then the cursor at the given row.
struct ScrollCase {
  const char* name;
  bool fkey_line;
  const char* then;
  const char* rows[4];  // expected rows 1, 23, 24, 25
  int cursor_row;
};

const ScrollCase kScrollCases[] = {
    {"fkey_line_keeps_row_25", true, "\x1b[24;1H\n", {"R2", "R24", "", "R25"}, 23},
    {"fkey_line_off_scrolls_25", false, "\x1b[25;1H\n", {"R2", "R24", "R25", ""}, 24},
    {"line_feed_above_bottom_only_moves", true, "\x1b[23;1H\n", {"R1", "", "R24", "R25"}, 23},
};

class ScrollTest : public TextScreen, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, RegionScrolls) {
  const auto& c = GetParam();
  if (!c.fkey_line) put("\x1b[>1h");
  put("\x1b[1;1HR1\x1b[2;1HR2\x1b[24;1HR24\x1b[25;1HR25");
  put(c.then);
  EXPECT_EQ(row(0), c.rows[0]);
  EXPECT_EQ(row(22), c.rows[1]);
  EXPECT_EQ(row(23), c.rows[2]);
  EXPECT_EQ(row(24), c.rows[3]);
  EXPECT_EQ(m.cursor_row, c.cursor_row);
}

INSTANTIATE_TEST_SUITE_P(Scroll, ScrollTest, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreen, WrapAtBottomPlacesCharacterBeforeScrolling) {
  put("\x1b[>1h\x1b[25;79Hxy");
  EXPECT_EQ(row(23).substr(78), "xy");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(m.cursor_col, 0);
}

TEST_F(TextScreen, ScrolledInLineTakesCurrentAttribute) {
  put("\x1b[24;1H\x1b[34;7m\n");
  EXPECT_EQ(attrs(23), std::string(80, 'b'));
  EXPECT_EQ(attrs(22), std::string(80, '7'));
}

TEST_F(TextScreen, OverwritingRightHalfBlanksLeftHalf) {
  put("\x1b[33m亜\x1b[m\x1b[1;2HB");
  EXPECT_EQ(m.cells[0][0].byte, ' ');
  EXPECT_EQ(m.cells[0][0].kind, kCellSingle);
  EXPECT_EQ(attrs(0).substr(0, 2), "67");  // the blank keeps its attribute
  EXPECT_EQ(row(0), " B");
}

TEST_F(TextScreen, OverwritingLeftHalfBlanksRightHalf) {
  put("亜\x1b[1;1HC");
  EXPECT_EQ(m.cells[0][1].byte, ' ');
  EXPECT_EQ(m.cells[0][1].kind, kCellSingle);
  EXPECT_EQ(row(0), "C");
}

TEST_F(TextScreen, DoubleByteAcrossTwoOthers) {
  put("亜亜\x1b[1;2H唖");
  EXPECT_EQ(row(0), U(u8" 唖"));
  EXPECT_EQ(m.cells[0][3].kind, kCellSingle);
  EXPECT_EQ(m.cells[0][3].byte, ' ');
}

TEST_F(TextScreen, EraseThroughHalfCharacter) {
  put("亜亜A\x1b[1;3H\x1b[1K");  // clears columns 1-3: the second character's lead
  EXPECT_EQ(row(0), "    A");
  EXPECT_EQ(m.cells[0][3].kind, kCellSingle);
  put("\x1b[2;1H亜亜\x1b[2;2H\x1b[K");  // from a trail cell: its lead goes too
  EXPECT_EQ(row(1), "");
}

// ---- Recovery from malformed input ----

struct RecoveryCase {
  const char* name;
  const char* input;
  int row;
  const char* text;  // that row afterwards
  int cursor_row, cursor_col;
};

const RecoveryCase kRecoveryCases[] = {
    {"unknown_escape_drops_both", "\x1bQ\x1b[2;3HA", 0, "", 1, 3},
    {"unknown_escape_then_text", "\x1bQRS", 0, "RS", 0, 2},
    {"escape_escape_restarts", "\x1b\x1b[4;5H", 3, "", 3, 4},
    {"unknown_final_dropped", "\x1b[5zA", 0, "A", 0, 1},
    {"question_private_dropped", "\x1b[?25l\x1b[3;4H", 2, "", 2, 3},
    {"cut_by_escape", "\x1b[1;2;3\x1b[4;5HB", 3, "    B", 3, 5},
    {"intermediate_dropped", "\x1b[1$pA", 0, "A", 0, 1},
    {"greater_not_first_dropped", "\x1b[1>hA", 0, "A", 0, 1},
    {"control_cuts_sequence", "\x1b[5;5Hxyz\x1b[2\rA", 4, "A   xyz", 4, 1},
    {"high_byte_cuts_sequence", "\x1b[3;4\x88\x9f", 0, "\xe4\xba\x9c", 0, 2},
    {"delete_inside_ignored", "\x1b[3\x7f;4H", 2, "", 2, 3},
    {"long_list_then_good", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1Hq"
                            "\x1b[2;2Hr", 1, " r", 1, 2},
    {"stray_final_bytes_are_text", "\x1b[Hm;5H", 0, "m;5H", 0, 4},
};

class RecoveryTest : public TextScreen, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryTest, GoodInputAfterGarbage) {
  const auto& c = GetParam();
  put(c.input);
  EXPECT_EQ(row(c.row), c.text);
  EXPECT_EQ(m.cursor_row, c.cursor_row);
  EXPECT_EQ(m.cursor_col, c.cursor_col);
}

INSTANTIATE_TEST_SUITE_P(Garbage, RecoveryTest, ::testing::ValuesIn(kRecoveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreen, SequenceSplitAcrossWrites) {
  put("\x1b");
  put("[1");
  put("0;2");
  put("0H*");
  EXPECT_EQ(row(9), std::string(19, ' ') + "*");
}

TEST_F(TextScreen, ResetParserForgetsHalfSequence) {
  put("\x1b[3");
  tscr_reset_parser();
  put("4mZ");
  EXPECT_EQ(row(0), "4mZ");
  EXPECT_EQ(attrs(0)[2], '7');
}

// ---- Dumps ----

TEST_F(TextScreen, DumpShape) {
  put("\x1b[3;1Hline three   \x1b[25;80H!");
  const std::string text = tscr_dump_text(m);
  const std::string attr = tscr_dump_attr(m);
  EXPECT_EQ(text.size(), size_t(25 + 10 + 80));
  EXPECT_EQ(row(2), "line three");
  EXPECT_EQ(row(24), std::string(79, ' ') + "!");
  EXPECT_EQ(attr.size(), size_t(25 * 81));
  for (int r = 0; r < 25; ++r) EXPECT_EQ(attr[size_t(r * 81 + 80)], '\n');
}

TEST_F(TextScreen, DumpSecretCellsAsBlanks) {
  put("a\x1b[8mbc亜\x1b[md");
  EXPECT_EQ(row(0), "a    d");
  EXPECT_EQ(attrs(0).substr(0, 7), "7----77");
}

TEST_F(TextScreen, DumpUndecodablePairPerCell) {
  put("\x85\x40" "z");  // a lead and a trail byte that CP932 leaves unassigned
  EXPECT_EQ(m.cells[0][0].kind, kCellLead);
  EXPECT_EQ(row(0), U(u8"\uFFFD\uFFFDz"));
}

TEST_F(TextScreen, DumpLineDrawingCharacter) {
  put("\x86\xa2\x86\xa4");  // PC-98 line-drawing characters
  EXPECT_EQ(row(0), U(u8"─│"));
}

TEST_F(TextScreen, DumpStripsOnlyTrailingBlanks) {
  put("a  b   ");
  EXPECT_EQ(row(0), "a  b");
}

}  // namespace
}  // namespace pc98
