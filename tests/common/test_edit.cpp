// The field editors driven by key scripts: overwrite, insert, DEL, cursor
// moves and the exits with their results, on single-byte and on mixed
// single- and double-byte text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"
#include "platform/sjis.h"
#include "tests/support/screen_test.h"

namespace {

// Feeds scripted keys to the two field editors and compares what comes back: the return value, the
// two key outputs, the field bytes, the screen row and the beeps. The tables run through check,
// which calls edit, which calls start to put the shared console and library state back before each
// case. An editor returns at an exit key or when overwriting fills the field. A script that runs
// out earlier raises ScriptExhausted, and some tests rely on that to look at the buffer, cursor
// and mode mark in the middle of an edit.
constexpr int kRow = 5;
constexpr int kCol = 11;

// Only the pointer type changes; the bytes stay UTF-8. Text meant for a field buffer still has to
// go through sjis.
std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A failed conversion is recorded as a test failure but does not stop the caller, which goes on
// with whatever out holds.
std::string sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(pc98::utf8_to_sjis(utf8, out)) << utf8;
  return out;
}

// Removes single-byte blanks only. A full-width blank at the end of a field, as DEL leaves in a
// mixed field, stays and is compared.
std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Outcome {
  int result, key, fkey;
  std::string bytes;  // the len bytes of the field
  uint32_t bells;     // beeps during the edit
};

// The library settings and key state are global, so they are set again after the machine is
// started. Otherwise a message code or colour flag from an earlier case could change the next one.
void start(const std::string& script) {
  olvtest::start(script);
  olv::key_reset();
  olv::msg_set_last_code(0);
  olv::env_settings().monochrome = 0;
  olv::fkey_install();
}

// Shows the field as a caller does and edits it.
Outcome edit(bool kanji, const char8_t* initial, int len, const std::string& script) {
  start(script);
  // Conversion comes before padding because len counts CP932 bytes, not characters: "漢字ab" becomes
  // 6 bytes, so a field of 10 gets 4 blanks.
  std::string text = sjis(U(initial));
  text.resize(size_t(len), ' ');
  // The extra byte stays zero, since the copy fills len bytes only, and so terminates the text.
  std::vector<char> buf(size_t(len) + 1, '\0');
  std::memcpy(buf.data(), text.data(), size_t(len));
  olv::scr_locate(kRow, kCol);
  pc98::con_write(buf.data(), size_t(len));
  // The beep counter is read just before the edit and subtracted afterwards, so that beeps from
  // the setup are not counted.
  const uint32_t bells = pc98::mach_state().bell_count;
  Outcome o{};
  // No table row expects -7, so an editor that returns without setting key or fkey fails the
  // comparison.
  o.key = o.fkey = -7;
  o.result = kanji ? olv::edit_field_kanji(o.key, o.fkey, buf.data(), len, kRow, kCol)
                   : olv::edit_field(o.key, o.fkey, buf.data(), len, kRow, kCol);
  o.bytes.assign(buf.data(), size_t(len));
  o.bells = pc98::mach_state().bell_count - bells;
  return o;
}

// The expected text must be written with all its blanks, because check demands exactly len bytes
// after conversion. For an exit by function key, key is 0 and fkey holds the number.
struct Case {
  const char8_t* initial;
  int len;
  const char8_t* script;
  int result, key, fkey;
  const char8_t* expected;  // the field afterwards, every byte
};

// The script is attached to each assertion since it is what identifies the row that failed. The
// ASSERT leaves this helper only, so the calling loop still goes on to the next row. Rows with a
// beep do not belong in the tables: zero beeps are demanded here.
void check(bool kanji, const Case& c) {
  const std::string script = U(c.script);
  const Outcome o = edit(kanji, c.initial, c.len, script);
  const std::string expected = sjis(U(c.expected));
  ASSERT_EQ(expected.size(), size_t(c.len)) << script;
  EXPECT_EQ(o.result, c.result) << script;
  EXPECT_EQ(o.key, c.key) << script;
  EXPECT_EQ(o.fkey, c.fkey) << script;
  EXPECT_EQ(o.bytes, expected) << script;
  EXPECT_EQ(olvtest::row(kRow), std::string(kCol - 1, ' ') + rstrip(U(c.expected))) << script;
  EXPECT_EQ(olvtest::row(23), "") << script;  // the indicator is blanked at every exit
  EXPECT_EQ(o.bells, 0u) << script;
}

// Without DEL, the result follows the furthest position reached, not where the cursor ends: "abc"
// LEFT LEFT UP stops at position 1 and gives 3. Exceptions are pinned too: TAB gives -1, running
// off the right end of an untouched field gives 0, and a function key right after an insertion
// does not count the inserted character. Filling the field by overwriting ends the edit with 0x0D
// although the script has no RET.
const Case kSingleByte[] = {
    {u8"abcdef", 8, u8"RET", 0, 0x0D, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"DEL RET", 1, 0x0D, 0, u8"bcdef   "},
    {u8"abcdef", 8, u8"RIGHT RIGHT DEL DEL LEFT LEFT RET", 1, 0x0D, 0, u8"abef    "},
    {u8"abcdef", 8, u8"\"xy\" RET", 2, 0x0D, 0, u8"xycdef  "},
    {u8"abcdef", 8, u8"\"12345678\"", 8, 0x0D, 0, u8"12345678"},
    {u8"abcdef", 8, u8"RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT", 0, 0x0C, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"\"x\" RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT", 8, 0x0C, 0, u8"xbcdef  "},
    {u8"abcdef", 8, u8"\"abc\" LEFT LEFT UP", 3, 0x0B, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"RIGHT RIGHT LEFT DOWN", 2, 0x0A, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"RIGHT HOME", 1, 0x1E, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"LEFT", 0, 0x08, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"RIGHT RIGHT LEFT LEFT LEFT", 2, 0x08, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"\"x\" F3", 1, 0, 3, u8"xbcdef  "},
    {u8"abcdef", 8, u8"RIGHT RIGHT F10", 2, 0, 10, u8"abcdef  "},
    {u8"abcdef", 8, u8"RIGHT TAB", -1, 0x09, 0, u8"abcdef  "},
    {u8"abcdef", 8, u8"ESC \"x\" RET", 1, 0x0D, 0, u8"xbcdef  "},
    {u8"abcdef", 8, u8"RIGHT INS \"XY\" RET", 3, 0x0D, 0, u8"aXYbcdef"},
    {u8"abcdef", 8, u8"INS \"X\" F2", 0, 0, 2, u8"Xabcdef "},
    {u8"abcdef", 8, u8"RIGHT INS \"X\" F2", 1, 0, 2, u8"aXbcdef "},
    {u8"abcdef", 8, u8"INS \"X\" INS \"Y\" RET", 2, 0x0D, 0, u8"XYbcdef "},
    {u8"abcdef", 8, u8"RIGHT INS DEL LEFT RET", 1, 0x0D, 0, u8"acdef   "},
    {u8"abcdef", 8, u8"INS \"X\" UP", 1, 0x0B, 0, u8"Xabcdef "},
    // Characters typed in insert mode count as typed for the exit at the end.
    {u8"abcdef", 8, u8"INS \"X\" RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT", 8, 0x0C, 0,
     u8"Xabcdef "},
};

TEST(EditField, Cases) {
  for (const auto& c : kSingleByte) check(false, c);
}

// Results and positions count bytes while the cursor steps by characters. In "漢a字", RIGHT RIGHT
// passes 2 + 1 bytes and "b" adds one, giving 4. "漢字ab" in 10 bytes is four characters and four
// blanks, so the eighth RIGHT runs off the end. Inserting "い" after the "a" of "aあ" in 4 bytes
// leaves room for half of "あ", and that byte becomes a blank.
const Case kKanji[] = {
    // A single byte over a double-byte character blanks its second byte.
    {u8"漢字ab", 10, u8"\"x\" RET", 1, 0x0D, 0, u8"x 字ab    "},
    {u8"漢", 10, u8"\"ｱ\" RET", 1, 0x0D, 0, u8"ｱ         "},
    // A double-byte character over two single bytes, and over a single
    // byte and half of the next double-byte character.
    {u8"ab漢字", 10, u8"\"あ\" RET", 2, 0x0D, 0, u8"あ漢字    "},
    {u8"a漢字", 10, u8"\"あ\" RET", 2, 0x0D, 0, u8"あ 字     "},
    {u8"abcd", 4, u8"RIGHT RIGHT \"漢\"", 4, 0x0D, 0, u8"ab漢"},
    {u8"", 10, u8"\"あいうえお\"", 10, 0x0D, 0, u8"あいうえお"},
    // DEL removes a whole character; a full-width blank comes in for two bytes.
    {u8"漢字ab", 10, u8"DEL RET", 1, 0x0D, 0, u8"字ab    　"},
    {u8"a漢", 10, u8"DEL RET", 1, 0x0D, 0, u8"漢        "},
    {u8"a漢字", 10, u8"RIGHT DEL RET", 1, 0x0D, 0, u8"a字     　"},
    // The cursor keys move by characters.
    {u8"漢a字", 10, u8"RIGHT RIGHT \"b\" RET", 4, 0x0D, 0, u8"漢ab      "},
    {u8"漢a字", 10, u8"RIGHT RIGHT LEFT \"x\" RET", 3, 0x0D, 0, u8"漢x字     "},
    {u8"漢a", 10, u8"RIGHT LEFT LEFT", 2, 0x08, 0, u8"漢a       "},
    {u8"漢字ab", 10, u8"RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT", 0, 0x0C, 0,
     u8"漢字ab    "},
    {u8"漢字", 10, u8"UP", 0, 0x0B, 0, u8"漢字      "},
    {u8"漢字", 10, u8"RIGHT HOME", 2, 0x1E, 0, u8"漢字      "},
    {u8"漢字", 10, u8"RIGHT TAB", -1, 0x09, 0, u8"漢字      "},
    // Insert mode: characters go in whole; a character cut at the end goes.
    {u8"ab漢", 7, u8"INS \"あ\" RET", 2, 0x0D, 0, u8"あab漢 "},
    {u8"ab漢", 4, u8"INS \"x\" RET", 1, 0x0D, 0, u8"xab "},
    {u8"漢字", 4, u8"INS \"x\" RET", 1, 0x0D, 0, u8"x漢 "},
    {u8"ab漢字", 6, u8"INS \"あ\" RET", 2, 0x0D, 0, u8"あab漢"},
    {u8"aあ", 4, u8"RIGHT INS \"い\" RET", 3, 0x0D, 0, u8"aい "},
    {u8"あ", 10, u8"RIGHT INS \"い\" F1", 2, 0, 1, u8"あい      "},
    {u8"漢字", 10, u8"RIGHT INS \"x\" RIGHT RIGHT DOWN", 6, 0x0A, 0, u8"漢x字     "},
    {u8"漢字", 10, u8"INS DEL RET", 1, 0x0D, 0, u8"字      　"},
    {u8"漢字", 10, u8"\"x\" F4", 1, 0, 4, u8"x 字      "},
};

TEST(EditFieldKanji, Cases) {
  for (const auto& c : kKanji) check(true, c);
}

// With one byte left, at position 4 of 5 or 3 of 4, a two-byte character is refused in overwrite
// and in insert mode alike: one beep, field unchanged, and the edit continues until RET.
TEST(EditFieldKanji, DoubleByteCharacterAtTheLastByteIsRefused) {
  Outcome o = edit(true, u8"abcd", 5, U(u8"RIGHT RIGHT RIGHT RIGHT \"あ\" RET"));
  EXPECT_EQ(o.result, 4);
  EXPECT_EQ(o.key, 0x0D);
  EXPECT_EQ(o.bytes, "abcd ");
  EXPECT_EQ(o.bells, 1u);
  o = edit(true, u8"abc", 4, U(u8"RIGHT RIGHT RIGHT INS \"あ\" RET"));
  EXPECT_EQ(o.result, 3);
  EXPECT_EQ(o.bytes, "abc ");
  EXPECT_EQ(o.bells, 1u);
}

// Unlike overwriting, filling the field in insert mode does not end the edit. The editor asks for
// another key, which raises ScriptExhausted, and the insert mark is still shown at that moment.
TEST(EditField, InsertFillingTheFieldEndsInsertModeAtTheNextKey) {
  start("INS \"12345678\"");
  char buf[9] = "abcdef  ";
  int key = 0, fkey = 0;
  EXPECT_THROW(olv::edit_field(key, fkey, buf, 8, kRow, kCol), olvtest::ScriptExhausted);
  EXPECT_EQ(std::string(buf, 8), "12345678");
  EXPECT_EQ(rstrip(olvtest::row(23)), std::string(71, ' ') + U(u8"[挿入]"));

  // A printable key at the end of the full field cannot be stored.
  const Outcome o = edit(false, u8"abcdef", 8, "INS \"12345678\" \"9\" RET");
  EXPECT_EQ(o.result, 8);
  EXPECT_EQ(o.key, 0x0D);
  EXPECT_EQ(o.bytes, "12345678");
  EXPECT_EQ(o.bells, 1u);
}

TEST(EditField, IndicatorShowsTheMode) {
  struct Case {
    const char* script;
    const char8_t* mark;
  };
  // A second INS returns to overwrite mode, and so does a cursor key, while typing a character
  // leaves the mode as it is.
  const Case cases[] = {{"", u8"[上書]"},
                        {"\"ab\"", u8"[上書]"},
                        {"INS", u8"[挿入]"},
                        {"INS \"x\"", u8"[挿入]"},
                        {"INS INS", u8"[上書]"},
                        {"INS RIGHT", u8"[上書]"}};
  // The same expectations run against both editors, so the mark has to behave alike in them.
  for (int kanji = 0; kanji <= 1; ++kanji) {
    for (const auto& c : cases) {
      start(c.script);
      char buf[9] = "abcdef  ";
      int key = 0, fkey = 0;
      if (kanji)
        EXPECT_THROW(olv::edit_field_kanji(key, fkey, buf, 8, kRow, kCol),
                     olvtest::ScriptExhausted);
      else
        EXPECT_THROW(olv::edit_field(key, fkey, buf, 8, kRow, kCol), olvtest::ScriptExhausted);
      EXPECT_EQ(olvtest::row(23), std::string(71, ' ') + U(c.mark)) << c.script;
      // The mark is six columns wide, two brackets and two double-byte characters, so columns 72
      // to 77 must carry the attribute.
      EXPECT_EQ(olvtest::attr_row(23).substr(71, 6), "444444") << c.script;
    }
  }
}

TEST(EditField, CursorStandsAtTheEditPosition) {
  start("RIGHT RIGHT");
  char buf[9] = "abcdef  ";
  int key = 0, fkey = 0;
  EXPECT_THROW(olv::edit_field(key, fkey, buf, 8, kRow, kCol), olvtest::ScriptExhausted);
  // Screen calls count rows and columns from 1, the machine state from 0: row 5 is 4 here, and
  // column 11 after two RIGHT keys is 12.
  EXPECT_EQ(pc98::mach_state().cursor_row, kRow - 1);
  EXPECT_EQ(pc98::mach_state().cursor_col, kCol - 1 + 2);
  EXPECT_EQ(pc98::mach_state().cursor_visible, 1);
}

TEST(EditField, FunctionKeyFlashesAndLeavesTheCursorHidden) {
  start("F1");
  // The button row has to be drawn first so that the key press has a button to flash.
  olv::fkey_draw_bar(6, 0);
  char buf[9] = "abcdef  ";
  int key = 0, fkey = 0;
  EXPECT_EQ(olv::edit_field(key, fkey, buf, 8, kRow, kCol), 0);
  EXPECT_EQ(fkey, 1);
  EXPECT_EQ(olvtest::attr_row(24).substr(0, 6), "dddddd");  // the caller redraws it
  EXPECT_EQ(pc98::mach_state().cursor_visible, 0);
}

TEST(EditDelete, SingleAndDoubleByte) {
  start("");
  char single[7] = "abcdef";
  // The position counts from 0, so 2 removes the "c". The rest moves left, a blank fills the last
  // of the 6 bytes and the terminator stays untouched.
  EXPECT_EQ(olv::edit_delete_char(single, 2, 6, kRow, kCol), 0);
  EXPECT_EQ(std::string(single, 6), "abdef ");
  EXPECT_EQ(single[6], '\0');
  EXPECT_EQ(olvtest::row(kRow), std::string(kCol - 1, ' ') + "abdef");
  EXPECT_EQ(pc98::mach_state().cursor_col, kCol - 1 + 2);

  std::string kanji = sjis(U(u8"a漢字b"));  // 6 bytes
  std::vector<char> buf(kanji.begin(), kanji.end());
  buf.push_back('\0');
  EXPECT_EQ(olv::edit_kanji_delete_char(buf.data(), 1, 6, kRow, kCol), 0);
  EXPECT_EQ(std::string(buf.data(), 6), sjis(U(u8"a字b　")));
  // Removing the one-byte "a" brings in one single-byte blank, whereas removing "漢" above brought
  // in a full-width one. The field stays 6 bytes long both times.
  EXPECT_EQ(olv::edit_kanji_delete_char(buf.data(), 0, 6, kRow, kCol), 0);
  EXPECT_EQ(std::string(buf.data(), 6), sjis(U(u8"字b　 ")));
  EXPECT_EQ(olvtest::row(kRow), std::string(kCol - 1, ' ') + U(u8"字b　"));
  // Position 6 of a 6-byte field is one past the last character and is refused with -1.
  EXPECT_EQ(olv::edit_delete_char(single, 6, 6, kRow, kCol), -1);
}

TEST(EditIndicator, ClearBlanksSixColumns) {
  start("");
  olv::scr_locate(23, 1);
  olv::scr_puts(std::string(79, 'x').c_str());
  olv::edit_clear_indicator();
  // Filling 79 columns first shows both edges of the cleared area: column 71 and columns 78 and 79
  // must keep their "x".
  EXPECT_EQ(olvtest::row(23), std::string(71, 'x') + "      xx");
  olv::scr_locate(23, 72);
  olv::scr_puts("ZZZZZZ");
  olv::edit_kanji_clear_indicator();
  EXPECT_EQ(olvtest::row(23), std::string(71, 'x') + "      xx");
}

}  // namespace
