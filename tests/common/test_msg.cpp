// The message line, the texts of OLV.ERM and the system frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "platform/gfx.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// In C++20 a u8 literal consists of char8_t and does not convert to std::string; the bytes are
// reread as char, which the aliasing rules allow.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// OLV.ERM records of (number, text): "%4d", a blank, the text padded to 46, CR LF.
std::string erm(const std::vector<std::pair<int, std::string>>& records) {
  // Every record is 5 + 46 + 2 = 53 bytes long, so record k can be found by its offset, as a
  // binary search needs. The records must be given in ascending order of number.
  std::string out;
  for (const auto& [number, text] : records) {
    char head[8];
    std::snprintf(head, sizeof head, "%4d ", number);
    std::string padded = text;
    // Resizing also cuts a longer text, which keeps the record length fixed. The 46 counts bytes,
    // not characters.
    padded.resize(46, ' ');
    out += head + padded + "\r\n";
  }
  return out;
}

// Counts the host reads of the file layer.
int g_reads = 0;
// Does the real read, so the display behaves as usual while the calls are counted.
long counting_read(int fd, void* buffer, size_t n) {
  ++g_reads;
  return ::read(fd, buffer, n);
}

// A fresh screen with drive A: on a fresh host directory.
class MsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-msg-XXXXXX");
    ASSERT_FALSE(root_.empty());
    olvtest::start("");
    olvtest::map_fresh_drive_a(root_);
    olv::env_reset();
    // The last code is kept outside the fixture, so each test sets it to a known value.
    olv::msg_set_last_code(0);
  }
  void TearDown() override {
    olvtest::drop_drive(root_);
  }

  void put(const std::string& relative, const std::string& bytes) const {
    fs::path p = root_ + "/" + relative;
    // Lets a test name a file in a subdirectory, such as PROG/OLV.ERM, without creating the
    // directory first.
    fs::create_directories(p.parent_path());
    olvtest::write_file(p, bytes);
  }
  // The field is 30 bytes padded with blanks and has no terminating NUL.
  void set_program_dir(const char* dir) {
    std::string field = dir;
    field.resize(30, ' ');
    std::memcpy(olv::env_settings().program_dir, field.data(), 30);
  }
  // Reads of the file layer during one error display.
  int reads_for(int n) {
    // The counter is cleared and the hook installed around a single display, so the result covers
    // that display alone.
    g_reads = 0;
    pc98::dos_host_calls().read = counting_read;
    olv::msg_show_error(n);
    pc98::dos_host_calls_reset();
    return g_reads;
  }
  uint32_t bells() const { return pc98::mach_state().bell_count; }

  std::string root_;
};

// Numbers 8 and 6 lie on either side of the single record, so the search has to end properly in
// both directions. A number not found is shown in the fallback text, padded to three places.
TEST_F(MsgTest, OneRecordFileFindsOnlyItsNumber) {
  put("OLV.ERM", erm({{7, "SEVEN"}}));
  olv::msg_show_error(7);
  EXPECT_EQ(olvtest::row(23), " SEVEN");
  olv::msg_show_error(8);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"エラー番号 =   8 のエラーが発生しました"));
  olv::msg_show_error(6);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"エラー番号 =   6 のエラーが発生しました"));
}

TEST_F(MsgTest, FindsEachOfFourRecordsInAtMostThreeReads) {
  put("OLV.ERM", erm({{1, "ONE"}, {2, "TWO"}, {3, "THREE"}, {4, "FOUR"}}));
  EXPECT_EQ(reads_for(3), 1);  // lo 1, hi 4: the upper middle is record 3
  EXPECT_EQ(olvtest::row(23), " THREE");
  EXPECT_LE(reads_for(4), 3);
  EXPECT_EQ(olvtest::row(23), " FOUR");
  EXPECT_LE(reads_for(5), 3);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"エラー番号 =   5 のエラーが発生しました"));
}

// Seven probes are enough for 99 records, since 2^7 = 128. The numbers differ from the record
// positions, so the search has to compare what is stored. The misses lie below the first record,
// between two records and above the last.
TEST_F(MsgTest, SearchesALongerFile) {
  std::vector<std::pair<int, std::string>> records;
  for (int n = 10; n <= 990; n += 10) records.push_back({n, "TEXT " + std::to_string(n)});
  put("OLV.ERM", erm(records));
  for (int n : {10, 20, 500, 750, 980, 990}) {
    EXPECT_LE(reads_for(n), 7);
    EXPECT_EQ(olvtest::row(23), " TEXT " + std::to_string(n));
  }
  for (int n : {9, 15, 991, 1000, 5000}) {
    olv::msg_show_error(n);
    char expect[64];
    std::snprintf(expect, sizeof expect, "%3d", n);
    EXPECT_NE(olvtest::row(23).find(expect), std::string::npos) << n;
    // A miss must not show the text of a neighbouring record.
    EXPECT_EQ(olvtest::row(23).find("TEXT"), std::string::npos) << n;
  }
}

// These two texts are built in, so even a file with its own records 1 and 2 is left unread.
// msg_show_fixed(1) has a text of its own, which ends with a full stop where msg_show_error(1) has
// none.
TEST_F(MsgTest, NumbersOneAndTwoNeverReadTheFile) {
  put("OLV.ERM", erm({{1, "FILE ONE"}, {2, "FILE TWO"}}));
  EXPECT_EQ(reads_for(1), 0);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"正しく指示をして下さい"));
  EXPECT_EQ(reads_for(2), 0);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"ファイルオープンができません"));
  olv::msg_show_fixed(1);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"正しく指示をして下さい。"));
}

// The files are removed one after the other to show the order of the search: program directory,
// current directory, and finally the fallback text with the number.
TEST_F(MsgTest, ProgramDirectoryIsPreferred) {
  set_program_dir("A:\\PROG");
  put("PROG/OLV.ERM", erm({{5, "PROGRAM DIRECTORY"}}));
  put("OLV.ERM", erm({{5, "CURRENT DIRECTORY"}}));
  olv::msg_show_error(5);
  EXPECT_EQ(olvtest::row(23), " PROGRAM DIRECTORY");

  fs::remove(root_ + "/PROG/OLV.ERM");
  olv::msg_show_error(5);
  EXPECT_EQ(olvtest::row(23), " CURRENT DIRECTORY");

  fs::remove(root_ + "/OLV.ERM");
  olv::msg_show_error(523);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"エラー番号 = 523 のエラーが発生しました"));
}

TEST_F(MsgTest, TheBuiltMessageFileIsUsed) {
  fs::copy_file(std::string(OLV_BINARY_DIR) + "/OLV.ERM", root_ + "/OLV.ERM");
  olv::msg_show_error(24);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"デバイス・ファイルを保存することができません。"));
  olv::msg_show_error(14);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"変数を設定していません"));
}

TEST_F(MsgTest, ErrorLooksAndClearing) {
  put("OLV.ERM", erm({{9, std::string("ABC") + std::string(43, ' ')}}));
  olvtest::row(23);
  uint32_t before = bells();
  olv::msg_show_error(9);
  EXPECT_EQ(bells(), before + 1);
  EXPECT_EQ(olv::msg_last_code(), 9);
  // All 46 bytes of the record, trailing blanks included, in red from column 2.
  std::string attrs = olvtest::attr_row(23);
  // Index 0 of the attribute row is column 1, so the message covers columns 2 to 47 and column 48
  // is the first one untouched.
  EXPECT_EQ(attrs.substr(1, 46), std::string(46, '2'));
  EXPECT_EQ(attrs[47], '7');
  // The row helper drops trailing blanks, so the padding of the record shows in the attributes
  // alone.
  EXPECT_EQ(olvtest::row(23), " ABC");

  // Number 0 clears the line instead of reporting an error: no bell, last code 0, and columns 2 to
  // 56 back to attribute 7.
  olv::msg_show_error(0);
  EXPECT_EQ(bells(), before + 1);  // no beep
  EXPECT_EQ(olv::msg_last_code(), 0);
  EXPECT_EQ(olvtest::row(23), "");
  EXPECT_EQ(olvtest::attr_row(23).substr(1, 55), std::string(55, '7'));
}

// Clearing through number 0 stops at both ends: the X in column 1 and the text from column 72
// remain, with 70 blanks between them.
TEST_F(MsgTest, ClearingLeavesColumnOneAndTheIndicator) {
  olv::scr_locate(23, 1);
  olv::scr_puts("X");
  olv::scr_locate(23, 72);
  olv::scr_puts("[INS]");
  olv::msg_show_fixed(2);
  olv::msg_show_fixed(0);
  EXPECT_EQ(olvtest::row(23), "X" + std::string(70, ' ') + "[INS]");
}

TEST_F(MsgTest, FixedTexts) {
  struct {
    int n;
    const char8_t* text;
  } cases[] = {
      {1, u8"正しく指示をして下さい。"},
      {2, u8"ファイルオープンができません。"},
      {14, u8"変数を設定していません"},
      {24, u8"デバイス・ファイルを保存することができません。"},
      {30, u8"実行ファイルがありません"},
      {33, u8"フロッピーディスクをセットしていません"},
      {99, u8"エラー番号 =  99 のエラーが発生しました"},  // not a built-in number
  };
  // The file holds records for 14 and 99, but the fixed texts never come from it: 14 shows the
  // built-in text and 99 falls back to the number.
  put("OLV.ERM", erm({{14, "FROM THE FILE"}, {99, "FROM THE FILE"}}));
  for (const auto& c : cases) {
    uint32_t before = bells();
    olv::msg_show_fixed(c.n);
    EXPECT_EQ(olvtest::row(23), " " + utf8(c.text)) << c.n;
    EXPECT_EQ(olv::msg_last_code(), c.n);
    EXPECT_EQ(bells(), before + 1);
  }
}

TEST_F(MsgTest, GuidanceAndBusyNotices) {
  olv::msg_show_error(1);
  // Guidance starts in column 1, without the leading blank of an error, and does not touch the
  // last code.
  olv::msg_show("GUIDANCE");
  EXPECT_EQ(olvtest::row(23), "GUIDANCE");
  EXPECT_EQ(olvtest::attr_row(23)[0], '6');
  EXPECT_EQ(olv::msg_last_code(), 1);  // left as it was

  olv::msg_show_busy("BUSY");
  EXPECT_EQ(olvtest::row(23), "BUSY");
  EXPECT_EQ(olvtest::attr_row(23)[0], 'G');  // yellow, blinking

  olv::msg_clear();
  EXPECT_EQ(olvtest::row(23), "");
  // msg_clear also resets column 1, so it covers 56 columns where msg_show_error(0) covers 55.
  EXPECT_EQ(olvtest::attr_row(23).substr(0, 56), std::string(56, '7'));
}

// Each line takes 80 bytes per plane, with the leftmost pixel in the highest bit; planes 0, 1 and
// 2 supply bits 0, 1 and 2 of the colour. For (100, 336) that is byte 336 * 80 + 12 = 26892 and
// bit 7 - 4 = 3.
int pixel(int x, int y) {
  const auto& m = pc98::mach_state();
  const int i = y * 80 + x / 8;
  const int bit = 7 - x % 8;
  return ((m.planes[0][i] >> bit) & 1) | (((m.planes[1][i] >> bit) & 1) << 1) |
         (((m.planes[2][i] >> bit) & 1) << 2);
}

TEST_F(MsgTest, FrameBoxes) {
  olv::scr_init(1);
  std::memcpy(olv::env_settings().analysis_name, "SAMPLE1 ", 8);
  olv::frame_draw_message_area();
  olv::frame_draw_file_box();
  EXPECT_EQ(olvtest::row(22), std::string(20, ' ') + utf8(u8"メッセージエリア") +
                                  std::string(24, ' ') + utf8(u8"ファイル名"));
  EXPECT_EQ(olvtest::row(23), std::string(61, ' ') + "SAMPLE1");
  EXPECT_EQ(olvtest::attr_row(22)[0], '6');
  EXPECT_EQ(olvtest::attr_row(22)[60], '6');
  // Frames from line 21 to 23 with a rule at line 22, in colour 3.
  for (int y : {336, 352, 368}) {
    EXPECT_EQ(pixel(100, y), 3) << y;
    EXPECT_EQ(pixel(500, y), 3) << y;
  }
  EXPECT_EQ(pixel(100, 344), 0);
  // A text cell is 8 by 16 pixels, so column boundary c is at x = 8c and line boundary r at y =
  // 16r. y = 344 lies halfway between the lines at 336 and 352, where only vertical lines can be
  // hit.
  EXPECT_EQ(pixel(0, 344), 3);
  EXPECT_EQ(pixel(448, 344), 3);  // column boundary 56
  EXPECT_EQ(pixel(480, 344), 3);  // 60
  EXPECT_EQ(pixel(560, 344), 3);  // 70
  EXPECT_EQ(pixel(520, 344), 0);
}

TEST_F(MsgTest, ClearsTheWorkAreaAndTheIndicator) {
  olv::scr_init(1);
  for (int r : {1, 10, 21, 22, 23, 24}) {
    olv::scr_locate(r, 1);
    olv::scr_puts("TEXT");
    olv::scr_locate(r, 72);
    olv::scr_puts("[MODE]");
  }
  olv::frame_draw_message_area();
  olv::frame_clear_work_area();
  for (int r : {1, 10, 21, 24}) EXPECT_EQ(olvtest::row(r), "") << r;
  EXPECT_EQ(pixel(100, 352), 0);  // the graphics plane too
  EXPECT_EQ(olvtest::row(23), "TEXT" + std::string(67, ' ') + "[MODE]");

  olv::frame_clear_indicator();
  EXPECT_EQ(olvtest::row(23), "TEXT");
  EXPECT_NE(olvtest::row(22), "");
}

}  // namespace
