// Printer output: the byte streams sent to PC-PR201 and ESC/P printers and
// the printing of the spool.  The printer is a file (OLV_PRINTER) whose
// bytes are read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/printer.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += char(b);
  return out;
}
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// ESC = 1B, FS = 1C.
const std::string kPr201Begin = bytes({0x1B, 'H', 0x1B, 'M'});
const std::string kPr201End = bytes({0x1B, 'H', 0x1B, 'A', 0x1B, 'M'});
const std::string kEscpBegin = bytes({0x1B, 0x40, 0x1B, 'M', 0x1C, 'S', 0x00, 0x06, 0x1C, 'T', 0x00, 0x00});
const std::string kEscpEnd = bytes({0x1B, 0x40});
// ESC/P before a single-byte character or a control byte, and before a double-byte one.
const std::string kEscpSingle = bytes({0x1C, '.', 0x1C, 0x0F});
const std::string kEscpDouble = bytes({0x1C, 0x12, 0x1C, '&'});
const std::string kEscpLineEnd = bytes({0x1C, '.'});

class PrnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-prn-XXXXXX");
    ASSERT_FALSE(root_.empty());
    pc98::mach_use_private();
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
    pc98::dosfs_reset_state();
    olv::env_reset();
    use_printer(root_ + "/PRN.OUT");
  }
  void TearDown() override {
    pc98::prn_sink_close();
    unsetenv("OLV_PRINTER");
    pc98::dosfs_reset_state();
    fs::remove_all(root_);
  }

  void use_printer(const std::string& sink) {
    pc98::prn_sink_close();
    setenv("OLV_PRINTER", sink.c_str(), 1);
  }
  void put(const std::string& name, const std::string& data) const {
    olvtest::write_file(root_ + "/" + name, data);
  }
  std::string printed() {
    pc98::prn_sink_close();
    return olvtest::read_file(root_ + "/PRN.OUT");
  }

  // The bytes of one prn_print_line in a job of its own, without the
  // job's begin and end, which are checked.
  std::string line_bytes(int type, const std::string& text) {
    olv::env_settings().printer_type = int16_t(type);
    use_printer(root_ + "/PRN.OUT");
    fs::remove(root_ + "/PRN.OUT");
    if (olv::prn_begin() != 0) return "not ready";
    olv::prn_print_line(text.c_str());
    olv::prn_end();
    std::string out = printed();
    const std::string& begin = type == olv::kPrinterEscp ? kEscpBegin : kPr201Begin;
    const std::string& end = type == olv::kPrinterEscp ? kEscpEnd : kPr201End;
    EXPECT_EQ(out.substr(0, begin.size()), begin);
    EXPECT_GE(out.size(), begin.size() + end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    return out.substr(begin.size(), out.size() - begin.size() - end.size());
  }

  std::string root_;
};

TEST_F(PrnTest, SmallListingOnPcPr201) {
  put("WPRNFILE.WK", "ABC\r\n\x82\xA0\r\n");
  olv::env_settings().printer_type = olv::kPrinterPr201;
  ASSERT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), 0);
  const std::string expected =
      kPr201Begin +
      bytes({0x1B, 'T', '1', '0'}) +                                   // spacing 10
      bytes({0x1B, 'L', '0', '0', '7'}) +                              // left margin 7
      bytes({0x1B, '/', '0', '8', '0'}) +                              // right margin 80
      bytes({0x1B, 'K', 0, 'A', 0, 'B', 0, 'C', 0x1B, 'H', 0x0D, 0x0A}) +
      bytes({0x1B, 'K', 0x24, 0x22, 0x1B, 'H', 0x0D, 0x0A}) +          // 82A0h as JIS 2422h
      bytes({0x0C}) + kPr201End;
  EXPECT_EQ(printed(), expected);
}

TEST_F(PrnTest, SmallListingOnEscp) {
  put("WPRNFILE.WK", "ABC\r\n\x82\xA0\r\n");
  olv::env_settings().printer_type = olv::kPrinterEscp;
  ASSERT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), 0);
  const std::string expected =
      kEscpBegin +
      bytes({0x1B, '3', 15}) +     // spacing 10: (3 * 10) / 2
      bytes({0x1C, '&'}) +         // kanji mode
      bytes({0x1B, 'l', 3}) +      // left margin 7: 7 / 2
      bytes({0x1B, 'Q', 80}) +     // right margin 80
      kEscpSingle + bytes({0, 'A'}) + kEscpSingle + bytes({0, 'B'}) + kEscpSingle + bytes({0, 'C'}) +
      kEscpSingle + bytes({0x0D, 0x0A}) + kEscpLineEnd +
      kEscpDouble + bytes({0x24, 0x22}) + kEscpSingle + bytes({0x0D, 0x0A}) + kEscpLineEnd +
      bytes({0x0C}) + kEscpEnd;
  EXPECT_EQ(printed(), expected);
}

struct LineCase {
  const char* what;
  int type;
  std::string text;
  std::string sent;
};

TEST_F(PrnTest, LinesAreSentByThePrinterRules) {
  const int pr201 = olv::kPrinterPr201;
  const int escp = olv::kPrinterEscp;
  const LineCase cases[] = {
      {"mode K once, LF after mode H", pr201, "ABC\n",
       bytes({0x1B, 'K', 0, 'A', 0, 'B', 0, 'C', 0x1B, 'H', 0x0D, 0x0A})},
      {"half-width katakana printed, FDh dropped", pr201, "\xB1\xFD\n",
       bytes({0x1B, 'K', 0, 0xB1, 0x1B, 'H', 0x0D, 0x0A})},
      {"a lead byte before the line end is dropped", pr201, "A\x82\n",
       bytes({0x1B, 'K', 0, 'A', 0x1B, 'H', 0x0D, 0x0A})},
      {"other control bytes unchanged", pr201, "\x0C",
       bytes({0x1B, 'K', 0x1B, 'H', 0x0C})},
      {"PC-PR201 sends ruled lines as they are", pr201, "\x86\xA2",
       bytes({0x1B, 'K', 0x2C, 0x24})},
      {"ESC/P single bytes", escp, "AB\n",
       kEscpSingle + bytes({0, 'A'}) + kEscpSingle + bytes({0, 'B'}) + kEscpSingle +
           bytes({0x0D, 0x0A}) + kEscpLineEnd},
      {"ESC/P katakana printed, FDh dropped", escp, "\xB1\xFD\n",
       kEscpSingle + bytes({0, 0xB1}) + kEscpSingle + bytes({0x0D, 0x0A}) + kEscpLineEnd},
      {"ESC/P a lead byte at the very end", escp, "\x82",
       kEscpLineEnd},
      {"ESC/P ruled-line characters mapped", escp, "\x86\xB6\x86\xBA\x86\xA4\n",
       kEscpDouble + bytes({0x28, 0x25}) + kEscpDouble + bytes({0x28, 0x26}) + kEscpDouble +
           bytes({0x28, 0x22}) + kEscpSingle + bytes({0x0D, 0x0A}) + kEscpLineEnd},
      {"ESC/P a rule line of five rules", escp, "  \x86\xA2\x86\xA2\x86\xA2\x86\xA2\x86\xA2\n",
       kEscpSingle + bytes({0, ' '}) + kEscpSingle + bytes({0, ' '}) +
           repeat(kEscpDouble + bytes({0x28, 0x21}), 5) +
           kEscpSingle +                                   // its LF is not sent
           kEscpDouble + bytes({0x1B, '$', 0x04, 0x00}) + repeat(bytes({0x28, 0x21}), 4) +
           bytes({0x0D, 0x0A}) + kEscpLineEnd},
      {"ESC/P a heavy rule line", escp, "  \x86\xA3\x86\xA5\n",
       kEscpSingle + bytes({0, ' '}) + kEscpSingle + bytes({0, ' '}) +
           kEscpDouble + bytes({0x28, 0x2C}) + kEscpDouble + bytes({0x28, 0x2D}) +
           kEscpSingle + kEscpDouble + bytes({0x1B, '$', 0x04, 0x00, 0x28, 0x2C, 0x0D, 0x0A}) +
           kEscpLineEnd},
  };
  for (const LineCase& c : cases) EXPECT_EQ(line_bytes(c.type, c.text), c.sent) << c.what;
}

struct CommandCase {
  int type;
  int (*command)(int);
  int value;
  std::string sent;
};

TEST_F(PrnTest, SpacingAndMarginCommands) {
  const int pr201 = olv::kPrinterPr201;
  const int escp = olv::kPrinterEscp;
  const CommandCase cases[] = {
      {pr201, olv::prn_set_spacing, 10, bytes({0x1B, 'T', '1', '0'})},
      {pr201, olv::prn_set_spacing, 8, bytes({0x1B, 'T', '0', '8'})},
      {pr201, olv::prn_set_left_margin, 7, bytes({0x1B, 'L', '0', '0', '7'})},
      {pr201, olv::prn_set_right_margin, 136, bytes({0x1B, '/', '1', '3', '6'})},
      {escp, olv::prn_set_spacing, 10, bytes({0x1B, '3', 15})},
      {escp, olv::prn_set_spacing, 18, bytes({0x1B, '3', 27})},
      {escp, olv::prn_set_left_margin, 7, bytes({0x1B, 'l', 3})},
      {escp, olv::prn_set_right_margin, 136, bytes({0x1B, 'Q', 136})},
  };
  for (const CommandCase& c : cases) {
    olv::env_settings().printer_type = int16_t(c.type);
    use_printer(root_ + "/PRN.OUT");
    fs::remove(root_ + "/PRN.OUT");
    ASSERT_EQ(olv::prn_begin(), 0);
    c.command(c.value);
    olv::prn_end();
    const std::string& begin = c.type == escp ? kEscpBegin : kPr201Begin;
    const std::string& end = c.type == escp ? kEscpEnd : kPr201End;
    EXPECT_EQ(printed(), begin + c.sent + end) << c.type << " " << c.value;
  }
}

TEST_F(PrnTest, Pr201ModeIsSentOnlyWhenItChanges) {
  olv::env_settings().printer_type = olv::kPrinterPr201;
  ASSERT_EQ(olv::prn_begin(), 0);
  olv::prn_pr201_mode('H');  // already H after the start
  olv::prn_pr201_mode('k');
  olv::prn_pr201_mode('K');
  olv::prn_pr201_mode('N');
  olv::prn_end();
  EXPECT_EQ(printed(), kPr201Begin + bytes({0x1B, 'K', 0x1B, 'N'}) + kPr201End);
}

TEST(PrnRuleChar, MapsPc98RulesToJisRowEight) {
  const struct {
    uint8_t second, mapped;
  } cases[] = {
      {0xA2, 0x9F}, {0xA3, 0xAA}, {0xA4, 0xA0}, {0xB6, 0xA3}, {0xBA, 0xA4},
      {0xCE, 0xA6}, {0xED, 0xB4},
      {0xA6, 0xA6},  // not in the table: the second byte stays
  };
  for (const auto& c : cases) {
    uint8_t first = 0x86, second = c.second;
    olv::prn_map_rule_char(first, second);
    EXPECT_EQ(first, 0x84);
    EXPECT_EQ(second, c.mapped) << std::hex << int(c.second);
  }
}

TEST_F(PrnTest, LongLineKeepsItsDoubleByteCharacterWhole) {
  // 254 letters and あ: the 255-byte piece would end inside the character.
  put("WPRNFILE.WK", std::string(254, 'A') + "\x82\xA0\r\n");
  olv::env_settings().printer_type = olv::kPrinterPr201;
  ASSERT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 0, 0, 10), 0);
  const std::string expected =
      kPr201Begin + bytes({0x1B, 'T', '1', '0', 0x1B, 'L', '0', '0', '0', 0x1B, '/', '0', '0', '0'}) +
      bytes({0x1B, 'K'}) + repeat(bytes({0, 'A'}), 254) + bytes({0x24, 0x22, 0x1B, 'H', 0x0D, 0x0A}) +
      bytes({0x0C}) + kPr201End;
  EXPECT_EQ(printed(), expected);
}

TEST_F(PrnTest, MissingSpoolSendsNothing) {
  EXPECT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), -1);
  EXPECT_EQ(printed(), "");
}

TEST_F(PrnTest, PrinterNotReadyFailsBeforeAnythingIsSent) {
  put("WPRNFILE.WK", "ABC\r\n");
  use_printer(root_ + "/nodir/PRN.OUT");
  EXPECT_EQ(olv::prn_begin(), -1);
  EXPECT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), -1);
}

TEST_F(PrnTest, ErrorDuringTheJobIsReported) {
  // /dev/full takes the printer's start and fails when the bytes are written out.
  put("WPRNFILE.WK", repeat(std::string(79, 'X') + "\r\n", 40));
  use_printer("/dev/full");
  olv::env_settings().printer_type = olv::kPrinterPr201;
  EXPECT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), -1);

  ASSERT_EQ(olv::prn_begin(), 0);
  for (int i = 0; i < 40; ++i) olv::prn_print_line((std::string(79, 'X') + "\n").c_str());
  const int status = olv::prn_end();
  EXPECT_EQ(status & pc98::kPrnReady, 0);
  EXPECT_NE(status & pc98::kPrnError, 0);

  // The next job starts afresh.
  put("WPRNFILE.WK", "ABC\r\n");
  use_printer(root_ + "/PRN.OUT");
  EXPECT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), 0);
  EXPECT_NE(printed().find(bytes({0, 'A', 0, 'B', 0, 'C'})), std::string::npos);
}

// A printer program fed through a pipe: the job is reported as printed only
// when the program took every byte and ended well.  A short job, so that
// only the end of the job can tell.
TEST_F(PrnTest, PipePrinterProgramDecidesTheJob) {
  struct Case {
    const char* sink;
    int result;
  } cases[] = {
      {"|/bin/cat", 0},
      {"|/bin/false", -1},
      {"|/no/such/printer", -1},
  };
  for (const auto& c : cases) {
    put("WPRNFILE.WK", "ABC\r\n");
    use_printer(c.sink);
    EXPECT_EQ(olv::prn_print_file("A:\\WPRNFILE.WK", 7, 80, 10), c.result) << c.sink;
  }
}

}  // namespace
