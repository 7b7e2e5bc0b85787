// The variable and data listings: their spool text worked out by hand from
// the layout, line by line, and the bytes that reach the printer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/datafiles.h"
#include "common/listing.h"
#include "common/printer.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "platform/printer.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// Stands first among the string constants because the ones below, such as kHenTop, are built from
// it at start-up, and constants of one source file are initialised in the order of their
// definition.
const std::string kCrlf = "\r\n";
std::string blanks(size_t n) { return std::string(n, ' '); }
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// A PC-98 ruled-line character, n times.
std::string R(int code, int n = 1) { return times(std::string("\x86") + char(code), n); }
// A line of width blanks with texts placed at byte offsets.
std::string at(size_t width, std::initializer_list<std::pair<size_t, std::string>> pieces) {
  // Offsets and width count bytes, so a double-width character takes two places. Each piece
  // overwrites as many blanks as it has bytes, which keeps the line at its width as long as the
  // piece ends inside it.
  std::string line = blanks(width);
  for (const auto& [offset, text] : pieces) line.replace(offset, text.size(), text);
  return line;
}
// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count of blanks.
std::string pad(const std::string& s, size_t width) { return s + blanks(width - s.size()); }
std::string crlf(int n) { return times(kCrlf, n); }
// Splits at CR LF and keeps whatever follows the last one as a final element, so "a\r\n" gives
// {"a", ""} and "a" gives {"a"}. Two texts that differ just in a missing last line end therefore
// still compare unequal.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    const size_t end = text.find(kCrlf, pos);
    if (end == std::string::npos) {
      out.push_back(text.substr(pos));
      return out;
    }
    out.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
}

// The data set SAMPLE1: five variables, two samples.  身長 = 90 67 92 B7.
const std::string kHeight = "\x90\x67\x92\xB7";
// One VariableLine: name, blank, type, two blanks, heading, digits, decimals.
std::string variable(const std::string& name, char type, const std::string& heading,
                     const std::string& digits, const std::string& decimals) {
  // Name 8, blank 1, type 1, blanks 2, heading 16, digits 2, decimals 2 and blanks 6 make 38
  // bytes, 40 with the line end. digits and decimals are not padded here, so callers must pass two
  // characters for both.
  return pad(name, 8) + " " + type + "  " + pad(heading, 16) + digits + decimals + blanks(6) + kCrlf;
}
std::string hen_file() {
  // The first line holds the number of variables and then the number of samples, five places each,
  // and the second the heading. Both are filled to 38 bytes like the variable lines, so the file
  // is 7 lines of 40 bytes, 280 in all. Blank digits or decimals stand for a variable without a
  // set format.
  return "    5    2" + blanks(28) + kCrlf + pad("BODY DATA", 38) + kCrlf +
         variable("HEIGHT", 'R', kHeight, " 8", " 2") + variable("AGE", 'I', "AGE", " 3", "  ") +
         variable("WEIGHT", 'R', "WEIGHT", "  ", "  ") + variable("COUNT", 'I', "COUNT", "  ", "  ") +
         variable("BIG", 'I', "BIG", " 5", "  ");
}
// Copies the four bytes in the machine's own order. The record must already reach to offset + 4,
// since the copy does not make it longer.
void put_int(std::string& record, size_t offset, int32_t v) { std::memcpy(record.data() + offset, &v, 4); }
void put_real(std::string& record, size_t offset, float v) { std::memcpy(record.data() + offset, &v, 4); }
std::string dt1_file() {
  std::string file;
  struct Sample {
    const char* name;
    float height;
    int32_t age;
    float weight;
    int32_t count, big;
  };
  // The real values are exact in binary, so their printed decimals do not depend on rounding.
  // 1234567 is there to overflow the 5 digits that hen_file gives BIG.
  const Sample samples[] = {{"TARO", 1.5f, 30, 60.25f, 7, 12345},
                            {"HANAKO", 172.25f, 5, -1.5f, -20, 1234567}};
  for (const Sample& s : samples) {
    // Variable k lies at byte 20 + 4k: the first at 24, the fifth at 40, which ends the record at
    // 44. The name fills bytes 0 to 15. The number 99 at byte 16 is the same in both samples and
    // appears nowhere in the expected listings, whose rows count 1, 2.
    std::string record(44, '\0');
    record.replace(0, 16, pad(s.name, 16));
    put_int(record, 16, 99);
    put_real(record, 24, s.height);
    put_int(record, 28, s.age);
    put_real(record, 32, s.weight);
    put_int(record, 36, s.count);
    put_int(record, 40, s.big);
    file += record;
  }
  return file;
}

// The four page-1 lines of both listings, separated by blank lines.
std::string d5(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%5d", n);
  return text;
}
std::string info_lines(int samples, int variables, const std::string& stem = "SAMPLE1",
                       const std::string& heading = "BODY DATA") {
  // Four text lines with a blank line after the first three make seven line ends. Later pages put
  // crlf(7) in this place, so the table starts at the same height on all pages.
  return at(78, {{0, "解析ファイル名"}, {20, stem}}) + kCrlf + kCrlf +
         at(78, {{0, "解析見出し名"}, {20, pad(heading, 36)}}) + kCrlf + kCrlf +
         at(78, {{0, "データ数"}, {20, d5(samples)}}) + kCrlf + kCrlf +
         at(78, {{0, "変数の数"}, {20, d5(variables)}}) + kCrlf;
}

// ---- The variable table ----
std::string hen_rule(int left, int fill, int tee, int right) {
  // The pieces add up to 28 ruled-line characters of two bytes, 56 bytes, and blanks fill the line
  // to 78. The fill counts must match the column widths in hen_row, for example 8 characters over
  // the 16-byte heading.
  return pad(R(left) + R(fill, 2) + R(tee) + R(fill, 4) + R(tee) + R(fill, 2) + R(tee) + R(fill, 8) +
                 R(tee) + R(fill, 2) + R(tee) + R(fill, 3) + R(right),
             78) + kCrlf;
}
std::string hen_row(const std::string& no, const std::string& name, const std::string& type,
                    const std::string& heading, const std::string& digits, const std::string& decimals) {
  // Comes to the same 56 bytes as hen_rule. Only name and heading are padded, so no must bring 3
  // bytes, type 4, and digits and decimals 2 each, or the right border moves.
  return pad(R(0xA5) + no + " " + R(0xA4) + pad(name, 8) + R(0xA4) + type + R(0xA4) +
                 pad(heading, 16) + R(0xA4) + " " + digits + " " + R(0xA4) + "  " + decimals + "  " +
                 R(0xA5),
             78) + kCrlf;
}
// The four rules share one layout and differ in their line codes: one opens the table, one closes
// the header, one stands between two variables and one ends the page. The thin rule never follows
// the last row of a page, where the bottom rule takes its place.
const std::string kHenTop = hen_rule(0xB1, 0xA3, 0xD1, 0xB5);
const std::string kHenHeavy = hen_rule(0xC5, 0xA3, 0xE1, 0xCD);
const std::string kHenThin = hen_rule(0xC2, 0xA2, 0xDE, 0xCA);
const std::string kHenBottom = hen_rule(0xB9, 0xA3, 0xD9, 0xBD);
const std::string kHenBlank = hen_row("   ", "", "    ", "", "  ", "  ");
// Written out instead of calling hen_row, because these captions fill the whole number, digits and
// decimals columns, where hen_row would add blanks of its own.
const std::string kHenHeader =
    pad(R(0xA5) + "N O " + R(0xA4) + "変数名  " + R(0xA4) + "ﾀｲﾌﾟ" + R(0xA4) + "変数名見出し    " +
            R(0xA4) + "桁数" + R(0xA4) + "小数点" + R(0xA5),
        78) + kCrlf;

// The variable listing of SAMPLE1 on A4 landscape: one page.
std::string hen_listing_landscape() {
  // The page number is three places wide and ends the line, 85 + 3 = 88. On the other papers the
  // line is 78 or 83 bytes long and "page" again starts 8 bytes before its end.
  return crlf(6) + at(88, {{20, "変数情報設定一覧"}, {80, "page"}, {85, "  1"}}) + kCrlf + crlf(3) +
         info_lines(2, 5) + crlf(2) + kHenTop + kHenBlank + kHenHeader + kHenBlank + kHenHeavy +
         hen_row("  1", "HEIGHT", "実数", kHeight, " 8", " 2") + kHenThin +
         hen_row("  2", "AGE", "整数", "AGE", " 3", "  ") + kHenThin +
         hen_row("  3", "WEIGHT", "実数", "WEIGHT", "  ", "  ") + kHenThin +
         hen_row("  4", "COUNT", "整数", "COUNT", "  ", "  ") + kHenThin +
         hen_row("  5", "BIG", "整数", "BIG", " 5", "  ") + kHenBottom;
}

// ---- The data table ----
std::string dt_rule(int columns, int left, int fill, int tee, int right) {
  // The left part takes 28 bytes and each column 14, twelve of fill and two for the border after
  // it. The last column closes with the right-hand piece in place of the tee.
  std::string line = R(left) + R(fill, 3) + R(tee) + R(fill, 8) + R(tee);
  for (int k = 0; k < columns; ++k) line += R(fill, 6) + R(k + 1 < columns ? tee : right);
  return line + kCrlf;
}
// A row: the left part's texts and the 12-byte text of each column.
std::string dt_row(const std::string& no, const std::string& name, const std::vector<std::string>& cells) {
  // Nothing is padded here: no must be 6 bytes, name 16 and each cell 12 to stand under the pieces
  // of dt_rule.
  std::string line = R(0xA5) + no + R(0xA4) + name + R(0xA4);
  for (size_t k = 0; k < cells.size(); ++k) line += cells[k] + R(k + 1 < cells.size() ? 0xA4 : 0xA5);
  return line + kCrlf;
}
std::string dt_blank(int columns) {
  // The value columns are filled with six double-width blanks, the two left columns with ordinary
  // ones. Both look the same on paper, but the tests compare bytes.
  return dt_row(blanks(6), blanks(16), std::vector<std::string>(size_t(columns), times("　", 6)));
}
// The header rows of a block: names, the first and the second 8 bytes of the headings.
std::string dt_head(const std::vector<std::string>& names, const std::vector<std::string>& headings) {
  const int n = int(names.size());
  std::vector<std::string> row1, row2, row3;
  for (int k = 0; k < n; ++k) {
    row1.push_back("  " + pad(names[size_t(k)], 8) + "　");
    // A heading is cut after 8 bytes and goes on in the third text row. One of up to 8 bytes, like
    // all those of SAMPLE1, leaves that row blank, though with two ordinary blanks at the front of
    // the cell, unlike dt_blank.
    const std::string h = pad(headings[size_t(k)], 16);
    row2.push_back("  " + h.substr(0, 8) + "　");
    row3.push_back("  " + h.substr(8, 8) + "　");
  }
  return dt_rule(n, 0xB1, 0xA3, 0xD1, 0xB5) + dt_blank(n) + dt_row(" N O  ", "　サンプル名　　", row1) +
         dt_blank(n) + dt_row(blanks(6), blanks(16), row2) + dt_blank(n) +
         dt_row(blanks(6), blanks(16), row3) + dt_blank(n) + dt_rule(n, 0xC5, 0xA3, 0xE1, 0xCD);
}

// The data listing of SAMPLE1 on A4 portrait: vars 1-4 on page 1, var 5 on page 2.
std::string dt_listing_portrait() {
  // The data listing gives the page number four places, one more than the variable listing.
  const std::string title1 = at(102, {{30, "データ情報設定一覧"}, {70, "page"}, {75, "   1"}}) + kCrlf;
  const std::string title2 = at(102, {{30, "データ情報設定一覧"}, {70, "page"}, {75, "   2"}}) + kCrlf;
  // A form feed stands between the pages and none after the last. Page 2 repeats the sample
  // numbers and names beside its own column. WEIGHT has no decimals set and prints three, so 60.25
  // becomes 60.250, while HEIGHT with two gives 1.50.
  return crlf(2) + title1 + crlf(3) + info_lines(2, 5) + crlf(2) +
         dt_head({"HEIGHT", "AGE", "WEIGHT", "COUNT"}, {kHeight, "AGE", "WEIGHT", "COUNT"}) +
         dt_row("    1 ", pad("TARO", 16),
                {"        1.50", "          30", "      60.250", "           7"}) +
         dt_rule(4, 0xC2, 0xA2, 0xDE, 0xCA) +
         dt_row("    2 ", pad("HANAKO", 16),
                {"      172.25", "           5", "      -1.500", "         -20"}) +
         dt_rule(4, 0xB9, 0xA3, 0xD9, 0xBD) + "\x0C" +
         crlf(2) + title2 + crlf(3) + crlf(7) + crlf(2) + dt_head({"BIG"}, {"BIG"}) +
         dt_row("    1 ", pad("TARO", 16), {"       12345"}) + dt_rule(1, 0xC2, 0xA2, 0xDE, 0xCA) +
         // 1234567 does not fit a 5-digit column.
         dt_row("    2 ", pad("HANAKO", 16), {"OVER        "}) + dt_rule(1, 0xB9, 0xA3, 0xD9, 0xBD);
}

// Gives each test a directory of its own as drive A, holding the SAMPLE1 files, and catches the
// printer's bytes in a file there. The drive and the printer are chosen through environment
// variables, which belong to the whole process.
class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-listing-XXXXXX");
    // With an empty root_ the paths made by put would start at the root of the host's file system,
    // so set-up stops here.
    ASSERT_FALSE(root_.empty());
    olvtest::start("");
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
    pc98::dosfs_reset_state();
    olv::env_reset();
    olv::msg_set_last_code(0);
    put("SAMPLE1.HEN", hen_file());
    put("SAMPLE1.DT1", dt1_file());
  }
  void TearDown() override {
    // The sink file lies in root_, so it is closed before the directory is removed. OLV_PRINTER is
    // unset because it would outlive the test and name a file that is gone.
    pc98::prn_sink_close();
    unsetenv("OLV_PRINTER");
    pc98::dosfs_reset_state();
    fs::remove_all(root_);
  }
  void put(const std::string& name, const std::string& bytes) const {
    olvtest::write_file(root_ + "/" + name, bytes);
  }
  std::string read(const std::string& name) const {
    return olvtest::read_file(root_ + "/" + name);
  }
  // Runs a print and returns the bytes that reached the printer.
  template <typename Print>
  std::string printed(const std::string& sink, Print print, int expected_result = 0) {
    pc98::prn_sink_close();
    setenv("OLV_PRINTER", (root_ + "/" + sink).c_str(), 1);
    // A non-fatal check, since the fatal ASSERT forms cannot be used in a function that returns a
    // value. The output is then read even after a wrong result.
    EXPECT_EQ(print(), expected_result);
    pc98::prn_sink_close();
    return read(sink);
  }
  // The printer bytes of a spool text printed with the margins.
  std::string printed_spool(const std::string& spool, int left, int right) {
    // Sends the hand-made text through prn_print_file too, so that both sides of a comparison get
    // the same printer codes and can differ by spool text, margins or spacing. The file put into
    // root_ is the one opened as A:\EXPECTED.WK.
    put("EXPECTED.WK", spool);
    return printed("EXPECTED.OUT",
                   [&] { return olv::prn_print_file("A:\\EXPECTED.WK", left, right, 10); });
  }

  std::string root_;
};

TEST_F(ListingTest, VariablePageHeaderLineByLine) {
  olv::ListingInfo info;
  info.stem = "SAMPLE1";
  // Copies exactly 36 bytes without a terminating zero, so the text has to be padded to that
  // length first.
  std::memcpy(info.heading, pad("BODY DATA", 36).data(), 36);
  info.samples = 2;
  info.variables = 5;
  info.paper = 1;
  std::string out;
  olv::hen_print_page_header(out, info, 1);
  const std::string expected = hen_listing_landscape();
  // Cuts the full listing just before its first variable row, which leaves the page header down to
  // the heavy rule.
  const std::string head = expected.substr(0, expected.find(hen_row("  1", "HEIGHT", "実数", kHeight, " 8", " 2")));
  EXPECT_EQ(lines_of(out), lines_of(head));

  // Later pages on B4 portrait: two times two blank lines, and seven
  // blank lines in place of the file's particulars.
  info.paper = 2;
  out.clear();
  olv::hen_print_page_header(out, info, 12);
  EXPECT_EQ(lines_of(out), lines_of(crlf(4) + at(83, {{20, "変数情報設定一覧"}, {75, "page"}, {80, " 12"}}) +
                                    kCrlf + crlf(3) + crlf(7) + crlf(2) + kHenTop + kHenBlank + kHenHeader +
                                    kHenBlank + kHenHeavy));
}

TEST_F(ListingTest, DataRowsLineByLine) {
  std::string out;
  // The three calls add to the same string, so the expected text is their rows joined in call
  // order.
  olv::dt_print_row_template(out, 2);
  olv::dt_print_row_rule(out, 2);
  olv::dt_print_bottom_rule(out, 2);
  EXPECT_EQ(lines_of(out), lines_of(dt_blank(2) + dt_rule(2, 0xC2, 0xA2, 0xDE, 0xCA) +
                                    dt_rule(2, 0xB9, 0xA3, 0xD9, 0xBD)));
}

TEST_F(ListingTest, VariableListingOnA4Landscape) {
  olv::env_settings().paper_size = olv::kPaperA4Landscape;
  const std::string actual = printed("PRN.OUT", [] { return olv::hen_print_list("SAMPLE1.HEN"); });
  EXPECT_FALSE(fs::exists(root_ + "/WPRNFILE.WK"));
  // Margins 25 and 115 with spacing 10 on the PC-PR201.
  EXPECT_EQ(actual.substr(0, 18), std::string("\x1BH\x1BM\x1BT10\x1BL025\x1B/115"));
  EXPECT_EQ(actual, printed_spool(hen_listing_landscape(), 25, 115));
}

TEST_F(ListingTest, DataListingOnA4PortraitInTwoBlocks) {
  olv::env_settings().paper_size = olv::kPaperA4Portrait;
  // The range 0, 0 prints all five variables.
  const std::string actual = printed("PRN.OUT", [] { return olv::dt_print_list("SAMPLE1.DT1", 0, 0); });
  EXPECT_FALSE(fs::exists(root_ + "/WPRNFILE.WK"));
  EXPECT_EQ(actual, printed_spool(dt_listing_portrait(), 7, 100));
}

TEST_F(ListingTest, DataListingOfARangeOnB4Landscape) {
  olv::env_settings().paper_size = olv::kPaperB4Landscape;
  const std::string expected =
      crlf(6) + at(155, {{30, "データ情報設定一覧"}, {145, "page"}, {150, "   1"}}) + kCrlf + crlf(3) +
      info_lines(2, 5) + crlf(2) + dt_head({"AGE", "WEIGHT"}, {"AGE", "WEIGHT"}) +
      dt_row("    1 ", pad("TARO", 16), {"          30", "      60.250"}) +
      dt_rule(2, 0xC2, 0xA2, 0xDE, 0xCA) +
      dt_row("    2 ", pad("HANAKO", 16), {"           5", "      -1.500"}) +
      dt_rule(2, 0xB9, 0xA3, 0xD9, 0xBD);
  // Variables count from 1 and both ends belong to the range, so 2, 3 selects AGE and WEIGHT.
  const std::string actual = printed("PRN.OUT", [] { return olv::dt_print_list("SAMPLE1.DT1", 2, 3); });
  EXPECT_EQ(actual, printed_spool(expected, 7, 180));
  // A first variable beyond the data set prints all of them, here in one block of nine.
  const std::string all = printed("ALL.OUT", [] { return olv::dt_print_list("SAMPLE1.DT1", 6, 9); });
  EXPECT_NE(all.find("\x1B/180"), std::string::npos);
  EXPECT_GT(all.size(), actual.size());
}

TEST_F(ListingTest, ValueTexts) {
  olv::SampleRecord record;
  olv::dt1_blank_record(record, 2);
  olv::dt1_set_real(record, 1, 1.5f);
  olv::dt1_set_int(record, 2, -123);
  struct Case {
    char type;
    int digits, decimals, k;
    const char* text;
  };
  // The result is always 12 bytes, right-aligned, or OVER when the text needs more places than
  // digits allows: 1.5 with 3 digits and 1 decimal just fits as "1.5", but with 2 digits and 3
  // decimals "1.500" does not. Zero digits sets no limit, and a real with 0, 0 gets three
  // decimals.
  const Case cases[] = {
      {'R', 8, 2, 1, "        1.50"},  {'R', 0, 0, 1, "       1.500"}, {'r', 12, 4, 1, "      1.5000"},
      {'R', 3, 1, 1, "         1.5"},  {'R', 2, 3, 1, "OVER        "}, {'R', 1, 11, 1, "OVER        "},
      // Digits above 12 keep the value within the column.
      {'R', 15, 2, 1, "        1.50"},
      {'I', 5, 0, 2, "        -123"},  {'i', 0, 0, 2, "        -123"}, {'I', 2, 0, 2, "OVER        "},
      {'I', 11, 0, 2, "        -123"}, {'I', 12, 0, 2, "        -123"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(olv::dt_format_value(c.type, c.digits, c.decimals, record, c.k), c.text)
        << c.type << c.digits << "." << c.decimals;
}

TEST_F(ListingTest, FiftyVariablesFillOnePageOfA4Portrait) {
  // One variable more than a page holds, and no samples, so the second page carries a single row.
  std::string file = "   51    0" + blanks(28) + kCrlf + blanks(38) + kCrlf;
  std::string body;
  for (int k = 1; k <= 51; ++k) {
    const std::string name = "V" + std::to_string(k);
    file += variable(name, 'I', "", " 9", "  ");
    // d5 gives five places and the column has three, so the first two are dropped: "   51" becomes
    // " 51".
    body += hen_row(d5(k).substr(2), name, "整数", "", " 9", "  ");
    if (k == 50) {
      body += kHenBottom + "\x0C" + crlf(4) +
              at(78, {{20, "変数情報設定一覧"}, {70, "page"}, {75, "  2"}}) + kCrlf + crlf(3) + crlf(7) +
              crlf(2) + kHenTop + kHenBlank + kHenHeader + kHenBlank + kHenHeavy;
    } else {
      body += k == 51 ? kHenBottom : kHenThin;
    }
  }
  put("MANY.HEN", file);
  const std::string expected = crlf(4) + at(78, {{20, "変数情報設定一覧"}, {70, "page"}, {75, "  1"}}) +
                               kCrlf + crlf(3) + info_lines(0, 51, "MANY", "") + crlf(2) + kHenTop +
                               kHenBlank + kHenHeader + kHenBlank + kHenHeavy + body;
  olv::env_settings().paper_size = olv::kPaperA4Portrait;
  const std::string actual = printed("PRN.OUT", [] { return olv::hen_print_list("MANY.HEN"); });
  EXPECT_EQ(actual, printed_spool(expected, 10, 100));
}

TEST_F(ListingTest, MissingFilesPrintNothing) {
  EXPECT_EQ(printed("PRN.OUT", [] { return olv::hen_print_list("NONE.HEN"); }, -1), "");
  EXPECT_EQ(olv::msg_last_code(), 2);
  // Cleared so that the 2 expected below must come from the second listing. SAMPLE1.HEN is still
  // there, so the missing data file alone has to stop it.
  olv::msg_set_last_code(0);
  fs::remove(root_ + "/SAMPLE1.DT1");
  EXPECT_EQ(printed("PRN2.OUT", [] { return olv::dt_print_list("SAMPLE1.DT1", 0, 0); }, -1), "");
  EXPECT_EQ(olv::msg_last_code(), 2);
  EXPECT_FALSE(fs::exists(root_ + "/WPRNFILE.WK"));
}

}  // namespace
