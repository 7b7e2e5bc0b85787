// The analysis-name list WKAINAME.WK and the analysis-name setting screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "common/analist.h"
#include "common/console.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

std::string blanks(size_t n) { return std::string(n, ' '); }
std::string pad(const std::string& s, size_t n) { return s + blanks(n - s.size()); }

// A NAME.HEN of the header line, a 38-byte heading and n integer variables.
std::string hen(const std::string& header, const std::string& heading, int n) {
  std::string file = pad(header, 38) + "\r\n" + pad(heading, 38) + "\r\n";
  for (int k = 1; k <= n; ++k)
    file += pad("V" + std::to_string(k), 8) + " I  " + blanks(16) + " 5" + blanks(8) + "\r\n";
  return file;
}

// One list entry as the list file holds it.
std::string entry(const std::string& name, const std::string& heading36, const std::string& counts10) {
  return pad(name, 8) + "  " + heading36 + counts10 + "\r\n";
}

class AnaListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-anal-XXXXXX");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/DATA");
    fs::create_directories(root_ + "/WORK");
    begin("");
  }
  void TearDown() override {
    pc98::dosfs_reset_state();
    fs::remove_all(root_);
  }
  // A fresh machine with the keys of the script, over the same directories.
  void begin(const std::string& script) {
    olvtest::start(script);
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
    pc98::dosfs_reset_state();
    olv::key_reset();
    olv::env_reset();
    set_dir(olv::env_settings().data_dir, "A:\\DATA");
    set_dir(olv::env_settings().work_dir, "A:\\WORK");
    std::memcpy(olv::env_settings().analysis_name, "OLDNAME ", 8);
    olv::env_settings().monochrome = 0;
    olv::msg_set_last_code(0);
    olv::fkey_install();
  }
  static void set_dir(char* field, const char* dir) {
    std::string text = pad(dir, 30);
    std::memcpy(field, text.data(), 30);
  }
  void put(const std::string& relative, const std::string& bytes) const {
    olvtest::write_file(root_ + "/" + relative, bytes);
  }
  std::string get(const std::string& relative) const {
    return olvtest::read_file(root_ + "/" + relative);
  }
  // n data sets named N01, N02, ... created in reverse order.
  void make_sets(int n) {
    for (int k = n; k >= 1; --k) {
      char name[16];
      std::snprintf(name, sizeof name, "N%02d", k);
      put(std::string("DATA/") + name + ".HEN", hen("    1    3", std::string("SET ") + name, 1));
    }
  }
  // The page row (1..15) shown in the bar attribute.
  int bar_row() const {
    std::map<char, int> seen;
    for (int r = 5; r <= 19; ++r) ++seen[olvtest::attr_row(r)[3]];
    for (int r = 5; r <= 19; ++r)
      if (seen[olvtest::attr_row(r)[3]] == 1) return r - 4;
    return 0;
  }
  // Runs the setting screen until the script ends.
  void run_screen(int count) { EXPECT_THROW(olv::ana_select_screen(count), olvtest::ScriptExhausted); }

  std::string root_;
};

TEST_F(AnaListTest, BuildWritesSortedEntriesWithHeadingsAndCounts) {
  // A heading whose double-byte character 身 (90 67) straddles the end of
  // the 36-byte field at NAME.HEN bytes 75-76.
  const std::string long_heading = std::string(35, 'H') + "\x90\x67" + "X";
  put("DATA/BETA.HEN", hen("    2    7", "BETA DATA", 2));
  put("DATA/ALPHA.HEN", hen("    1   12", long_heading, 1));
  put("DATA/SHORT.HEN", std::string("    0    0") + blanks(28) + "\r\n" + "SHORT");
  put("DATA/BAD.HEN", hen("    1  x12", "BAD DATA", 1));
  put("DATA/A.HEN", hen("    9    0", "HEADER SAYS NINE", 0));
  put("DATA/OTHER.DT1", "data");
  fs::create_directories(root_ + "/DATA/DIR.HEN");

  ASSERT_EQ(olv::ana_build_list("HEN"), 5);
  const std::string expected =
      entry("A", pad("HEADER SAYS NINE", 36), "    0    0") +
      entry("ALPHA", std::string(35, 'H') + " ", "    1   12") +
      entry("BAD", std::string(36, '*'), std::string(10, '*')) +
      entry("BETA", pad("BETA DATA", 36), "    2    7") +
      entry("SHORT", std::string(36, '*'), std::string(10, '*'));
  EXPECT_EQ(get("WORK/WKAINAME.WK"), expected);
}

TEST_F(AnaListTest, SortIsByteOrderOfTheNamesOverManyEntries) {
  const char* names[] = {"Z9", "A1", "M", "A", "B2", "Q", "A10", "C", "ZZZZZZZZ", "K1", "K",
                         "B", "X1", "D", "E7", "E", "F", "G1", "AA", "H"};
  for (const char* name : names) put(std::string("DATA/") + name + ".DT1", "x");
  ASSERT_EQ(olv::ana_build_list("DT1"), 20);
  const std::string list = get("WORK/WKAINAME.WK");
  ASSERT_EQ(list.size(), 20u * 58);
  std::string previous;
  for (int i = 0; i < 20; ++i) {
    const std::string name = list.substr(size_t(i) * 58, 8);
    EXPECT_LT(previous, name) << i;
    // No NAME.HEN: both fields are asterisks.
    EXPECT_EQ(list.substr(size_t(i) * 58 + 10, 46), std::string(46, '*'));
    previous = name;
  }
  EXPECT_EQ(list.substr(0, 8), "A       ");
  EXPECT_EQ(list.substr(58, 8), "A1      ");
  EXPECT_EQ(list.substr(116, 8), "A10     ");
}

TEST_F(AnaListTest, NoMatchingFileGivesAnEmptyList) {
  put("DATA/ONE.HEN", hen("    0    0", "", 0));
  EXPECT_EQ(olv::ana_build_list("ANA"), 0);
  EXPECT_EQ(olv::msg_last_code(), 0);
}

TEST_F(AnaListTest, UncreatableWorkFileShowsMessageTwo) {
  set_dir(olv::env_settings().work_dir, "A:\\MISSING");
  EXPECT_EQ(olv::ana_build_list("HEN"), -1);
  EXPECT_EQ(olv::msg_last_code(), 2);
}

TEST_F(AnaListTest, AppendAndRemoveMaintainTheList) {
  make_sets(3);
  ASSERT_EQ(olv::ana_build_list("HEN"), 3);
  const std::string before = get("WORK/WKAINAME.WK");
  int handle = olv::file_open_work("WKAINAME.WK", 0);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(olv::ana_append_copy(handle, 2, 3, "XY"), 0);
  pc98::dos_close(handle);
  std::string list = get("WORK/WKAINAME.WK");
  EXPECT_EQ(list.substr(0, 174), before);
  EXPECT_EQ(list.substr(174), "XY      " + before.substr(58 + 8, 50));

  handle = olv::file_open_work("WKAINAME.WK", 0);
  ASSERT_EQ(olv::ana_remove_entry(handle, 1, 4), 0);
  pc98::dos_close(handle);
  list = get("WORK/WKAINAME.WK");
  ASSERT_EQ(list.size(), 4u * 58);
  EXPECT_EQ(list.substr(0, 58), before.substr(58, 58));
  EXPECT_EQ(list.substr(58, 58), before.substr(116, 58));
  EXPECT_EQ(list.substr(116, 8), "XY      ");
  EXPECT_EQ(list.substr(174, 8), "XY      ");  // the old last entry stays beyond the count
}

TEST_F(AnaListTest, ScreenShowsTitleHeaderAndEntries) {
  make_sets(2);
  const int count = olv::ana_build_list("HEN");
  begin("");
  run_screen(count);
  EXPECT_EQ(olvtest::row(2), blanks(14) + olvtest::utf8(u8"解　析　名　の　設　定"));
  EXPECT_EQ(olvtest::row(3), olvtest::utf8(u8"NO 解析名　　解析名の見出し　　　　　　　　　　　項目 ﾃﾞｰﾀ"));
  EXPECT_EQ(olvtest::row(5), " 1 N01       " + pad("SET N01", 36) + "    1    3");
  EXPECT_EQ(olvtest::row(6), " 2 N02       " + pad("SET N02", 36) + "    1    3");
  EXPECT_EQ(olvtest::row(7), " 3");
  EXPECT_EQ(bar_row(), 1);
  const std::string button = olvtest::utf8(u8" 登録 ");
  EXPECT_EQ(olvtest::row(24).substr(0, button.size()), button);
}

TEST_F(AnaListTest, CursorAndPagingMoves) {
  struct Case {
    int sets;
    const char* script;
    int first_on_screen;   // the entry number on row 5
    int row;               // the bar's page row
    int message;
  };
  const Case cases[] = {
      {16, "DOWN DOWN UP", 1, 2, 0},
      {16, "DOWN DOWN HOME", 1, 1, 0},
      {16, "UP", 1, 1, 9},
      {16, "F2", 1, 1, 9},
      {15, "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN", 1, 15, 11},
      {16, "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN", 16, 1, 0},
      {16, "RIGHT RIGHT F3", 16, 1, 0},
      {17, "F3 DOWN DOWN", 16, 2, 11},
      {17, "F3 LEFT", 1, 15, 0},
      {40, "F3 F3 DOWN F2", 16, 1, 0},
      {16, "F5 F4", 1, 1, 0},
      {16, "F7", 1, 1, 1},
      {16, "\"x\" INS", 1, 1, 0},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_ + "/DATA");
    fs::create_directories(root_ + "/DATA");
    make_sets(c.sets);
    const int count = olv::ana_build_list("HEN");
    ASSERT_EQ(count, c.sets);
    begin(c.script);
    run_screen(count);
    EXPECT_EQ(olvtest::row(5).substr(0, 2), (c.first_on_screen < 10 ? " " : "") +
                                                std::to_string(c.first_on_screen))
        << c.script;
    EXPECT_EQ(bar_row(), c.row) << c.script;
    EXPECT_EQ(olv::msg_last_code(), c.message) << c.script;
  }
}

TEST_F(AnaListTest, NinetyEntryLimit) {
  struct Case {
    int sets;
    int message;
  };
  for (const Case c : {Case{91, 10}, Case{90, 11}}) {
    fs::remove_all(root_ + "/DATA");
    fs::create_directories(root_ + "/DATA");
    make_sets(c.sets);
    const int count = olv::ana_build_list("HEN");
    std::string script = "F3 F3 F3 F3 F3";
    for (int i = 0; i < 15; ++i) script += " DOWN";
    begin(script);
    run_screen(count);
    EXPECT_EQ(olvtest::row(19).substr(0, 6), "90 N90");
    EXPECT_EQ(bar_row(), 15);
    EXPECT_EQ(olv::msg_last_code(), c.message) << c.sets;
  }
  // F3 on the page of entry 90 goes no further.
  begin("F3 F3 F3 F3 F3 F3");
  run_screen(91);
  EXPECT_EQ(olvtest::row(5).substr(0, 2), "76");
  EXPECT_EQ(olv::msg_last_code(), 10);
}

TEST_F(AnaListTest, ChoosingWritesOlvDevAndStaysOpen) {
  make_sets(20);
  const int count = olv::ana_build_list("HEN");
  begin("DOWN DOWN F1 F3 DOWN RET");
  run_screen(count);
  EXPECT_EQ(std::string(olv::env_settings().analysis_name, 8), "N17     ");
  EXPECT_EQ(get("OLV.DEV").substr(0, 8), "N17     ");
  EXPECT_EQ(olvtest::row(23).substr(61, 8), "N17");

  begin("DOWN DOWN F1 F10");
  EXPECT_EQ(olv::ana_select_screen(count), 0);
  EXPECT_EQ(get("OLV.DEV").substr(0, 8), "N03     ");
  EXPECT_EQ(olvtest::row(23).substr(61, 8), "N03");
}

TEST_F(AnaListTest, UnreadableEntryCanBeChosen) {
  put("DATA/BROKEN.DT1", "x");
  const int count = olv::ana_build_list("DT1");
  begin("RET");
  run_screen(count);
  EXPECT_EQ(olvtest::row(5), " 1 BROKEN    " + std::string(46, '*'));
  EXPECT_EQ(get("OLV.DEV").substr(0, 8), "BROKEN  ");
}

TEST_F(AnaListTest, EmptyListChoosesNothing) {
  ASSERT_EQ(olv::ana_build_list("HEN"), 0);
  begin("RET F1");
  run_screen(0);
  EXPECT_EQ(std::string(olv::env_settings().analysis_name, 8), "OLDNAME ");
  EXPECT_FALSE(fs::exists(root_ + "/OLV.DEV"));
}

TEST_F(AnaListTest, MissingListFileShowsMessageTwo) {
  begin("");
  EXPECT_EQ(olv::ana_select_screen(3), -1);
  EXPECT_EQ(olv::msg_last_code(), 2);
}

}  // namespace
