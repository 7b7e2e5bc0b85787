// The item window driven by key scripts, the variable-name check and the
// test for a derived-variable target in NAME.MNF.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/console.h"
#include "common/datafiles.h"
#include "common/itemwin.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

std::string blanks(size_t n) { return std::string(n, ' '); }

// A NAME.HEN of n integer variables named V1, V2, ...
std::string variables(int n) {
  std::string count = std::to_string(n);
  std::string file = blanks(5 - count.size()) + count + "    0" + blanks(28) + "\r\n" + blanks(38) + "\r\n";
  for (int k = 1; k <= n; ++k) {
    std::string name = "V" + std::to_string(k);
    file += name + blanks(8 - name.size()) + " I  " + "HEAD" + blanks(12) + " 5" "  " + blanks(6) + "\r\n";
  }
  return file;
}

constexpr int kColumn = 10;
constexpr int kRow = 2;

class ItemWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-itemwin-XXXXXX");
    ASSERT_FALSE(root_.empty());
    start("");
  }
  void TearDown() override {
    pc98::dosfs_reset_state();
    fs::remove_all(root_);
  }

  void start(const std::string& script) {
    olvtest::start(script);
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
    pc98::dosfs_reset_state();
    olv::env_reset();
    std::memcpy(olv::env_settings().analysis_name, "SAMPLE1 ", 8);
    olv::key_reset();
    olv::msg_set_last_code(0);
    olv::scr_init(1);
    olv::fkey_install();
  }
  void put(const std::string& name, const std::string& bytes) const {
    olvtest::write_file(root_ + "/" + name, bytes);
  }

  // Loads and draws the page of first and runs the window over n variables.
  int pick(const std::string& script, int n, int limit, int& first, int& count) {
    start(script);
    put("SAMPLE1.HEN", variables(n));
    EXPECT_EQ(olv::hen_read_page(page_, first, n), 0);
    olv::hen_draw_window(page_, kColumn, kRow, first);
    return olv::hen_pick_variable(page_, kColumn, kRow, first, n, limit, count);
  }
  // Runs a script to its end; the error then on show.
  int error_after(const std::string& script, int n, int limit, int first = 1) {
    int count = 0;
    EXPECT_THROW(pick(script, n, limit, first, count), olvtest::ScriptExhausted) << script;
    return olv::msg_last_code();
  }

  std::string root_;
  char page_[olv::kItemWindowRows * olv::kHenLineBytes];
};

// Screen row of window row i (1..15) from the window's column.
std::string window_row(int i) { return olvtest::row(kRow + 1 + i).substr(kColumn - 1); }

TEST_F(ItemWindowTest, DrawsTitleHeaderAndNumberedRows) {
  put("SAMPLE1.HEN", variables(16));
  ASSERT_EQ(olv::hen_read_page(page_, 16, 16), 0);
  olv::hen_draw_window(page_, kColumn, kRow, 16);
  EXPECT_EQ(olvtest::row(kRow), blanks(9) + olvtest::utf8(u8"　　アイテム一覧ウィンドー　　"));
  EXPECT_EQ(olvtest::row(kRow + 1), blanks(9) + olvtest::utf8(u8"NO 変数名　ﾀｲﾌﾟ変数の見出し 　"));
  EXPECT_EQ(window_row(1), " 16V16      I  HEAD");
  // Rows past the last variable keep their number and show no variable.
  EXPECT_EQ(window_row(2), " 17");
  EXPECT_EQ(window_row(15), " 30");
}

TEST_F(ItemWindowTest, KeysChooseOneVariable) {
  struct Case {
    const char* script;
    int n, first, result, first_after;
  };
  const Case cases[] = {
      {"RET", 20, 1, 1, 1},
      {"DOWN DOWN RET", 20, 1, 3, 1},
      {"DOWN UP F1", 20, 1, 1, 1},
      {"DOWN DOWN HOME RET", 20, 1, 1, 1},
      {"F8 RET", 20, 1, 16, 16},
      {"F8 DOWN F7 RET", 20, 1, 1, 1},
      {"DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN RET", 40, 1, 16, 16},
      {"F8 UP RET", 40, 1, 15, 1},
      {"F8 F8 RET", 40, 1, 31, 31},
      // Paging back from a page that does not start on a multiple of 15
      // stops at the first page.
      {"F7 RET", 30, 5, 1, 1},
      {"UP RET", 30, 5, 15, 1},
      // Unused keys do not end the window.
      {"F3 \"x\" INS RET", 20, 1, 1, 1},
  };
  for (const Case& c : cases) {
    int first = c.first;
    int count = 0;
    EXPECT_EQ(pick(c.script, c.n, 5, first, count), c.result) << c.script;
    EXPECT_EQ(count, 1) << c.script;
    EXPECT_EQ(first, c.first_after) << c.script;
  }
}

TEST_F(ItemWindowTest, F10Cancels) {
  int first = 1;
  int count = 0;
  EXPECT_EQ(pick("DOWN F10", 20, 5, first, count), 0);
}

TEST_F(ItemWindowTest, KeysChooseARange) {
  struct Case {
    const char* script;
    int n, limit, result, count;
  };
  const Case cases[] = {
      {"DOWN F2 RET DOWN DOWN RET", 20, 5, 2, 3},
      {"F2 DOWN RET DOWN RET", 20, 5, 2, 2},
      {"F2 RET RET", 20, 5, 1, 1},
      // An end beyond the limit is cut to the limit.
      {"F2 RET DOWN DOWN DOWN DOWN DOWN F1", 20, 3, 1, 3},
      // The range goes on over the next page.
      {"DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN F2 RET DOWN DOWN DOWN RET", 20,
       10, 14, 4},
      // Up and HOME never take the end before the start.
      {"DOWN DOWN F2 RET DOWN DOWN HOME RET", 20, 10, 3, 1},
      {"DOWN DOWN F2 RET DOWN DOWN UP RET", 20, 10, 3, 2},
      // F10 in the end step gives up the range; F10 in range mode leaves it.
      {"F2 RET DOWN F10 DOWN RET", 20, 5, 2, 1},
      {"F2 F10 DOWN RET", 20, 5, 2, 1},
  };
  for (const Case& c : cases) {
    int first = 1;
    int count = 0;
    int result = -1;
    EXPECT_NO_THROW(result = pick(c.script, c.n, c.limit, first, count)) << c.script;
    EXPECT_EQ(result, c.result) << c.script;
    EXPECT_EQ(count, c.count) << c.script;
  }
}

TEST_F(ItemWindowTest, RefusedMovesShowTheirMessages) {
  EXPECT_EQ(error_after("UP", 20, 5), 9);
  EXPECT_EQ(error_after("F7", 20, 5), 9);
  EXPECT_EQ(error_after("F8", 15, 5), 11);
  EXPECT_EQ(error_after("DOWN DOWN DOWN", 3, 5), 11);
  EXPECT_EQ(error_after("F2", 20, 1), 302);
  EXPECT_EQ(error_after("F2 F2", 20, 5), 1);
  EXPECT_EQ(error_after("F4", 20, 5), 1);
  EXPECT_EQ(error_after("\"a\"", 20, 5), 1);
  EXPECT_EQ(error_after("DOWN F2 RET UP", 20, 5), 29);
  EXPECT_EQ(error_after("F2 RET F3", 20, 5), 1);
  // The last variable stops the cursor also on the last row of a page.
  EXPECT_EQ(error_after("DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN", 15, 5),
            11);
  // A data set without variables offers nothing to pick.
  EXPECT_EQ(error_after("RET", 0, 5), 11);
}

TEST_F(ItemWindowTest, F8OnAPageOfSixteenShowsTheLastVariable) {
  int first = 1;
  int count = 0;
  EXPECT_THROW(pick("F8", 16, 5, first, count), olvtest::ScriptExhausted);
  EXPECT_EQ(first, 16);
  EXPECT_EQ(window_row(1), " 16V16      I  HEAD");
  EXPECT_EQ(window_row(2), " 17");
}

TEST_F(ItemWindowTest, GuidanceAndMarking) {
  int first = 1;
  int count = 0;
  EXPECT_THROW(pick("", 20, 5, first, count), olvtest::ScriptExhausted);
  EXPECT_EQ(olvtest::row(23), olvtest::utf8(u8"変数を実行キーで指定して下さい。"));
  const std::string plain = olvtest::attr_row(kRow + 3).substr(kColumn - 1, 31);
  EXPECT_NE(olvtest::attr_row(kRow + 2).substr(kColumn - 1, 31), plain);  // the cursor row

  EXPECT_THROW(pick("F2", 20, 5, first, count), olvtest::ScriptExhausted);
  EXPECT_EQ(olvtest::row(23), olvtest::utf8(u8"複数指定する変数の始点を実行キーで指定して下さい"));

  // In the end step the rows from the start to the cursor stay marked.
  EXPECT_THROW(pick("DOWN F2 RET DOWN DOWN", 20, 5, first, count), olvtest::ScriptExhausted);
  EXPECT_EQ(olvtest::row(23), olvtest::utf8(u8"複数指定する変数の終点を実行キーで指定して下さい"));
  const std::string marked = olvtest::attr_row(kRow + 3).substr(kColumn - 1, 31);
  EXPECT_NE(marked, olvtest::attr_row(kRow + 2).substr(kColumn - 1, 31));
  EXPECT_EQ(olvtest::attr_row(kRow + 4).substr(kColumn - 1, 31), marked);
  EXPECT_EQ(olvtest::attr_row(kRow + 5).substr(kColumn - 1, 31), marked);
  EXPECT_EQ(olvtest::attr_row(kRow + 6).substr(kColumn - 1, 31),
            olvtest::attr_row(kRow + 2).substr(kColumn - 1, 31));

  // After an error the guidance comes back once the error is gone.
  EXPECT_THROW(pick("UP DOWN", 20, 5, first, count), olvtest::ScriptExhausted);
  EXPECT_EQ(olvtest::row(23), olvtest::utf8(u8"変数を実行キーで指定して下さい"));
}

TEST(HenCheckName, Table) {
  struct Case {
    const char* name;
    int result;
  };
  const Case cases[] = {
      {"HEIGHT  ", 0}, {"a1 B2   ", 0}, {"X       ", 0}, {"ABCDEFGH", 0}, {"1ABC    ", -1},
      {" ABC    ", -1}, {"\x82\xA0" "BC    ", -1}, {"AB-C    ", -2}, {"AB\x82\xA0    ", -2},
      {"A_      ", -2}, {"ABCDEFG.", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(olv::hen_check_name(c.name), c.result) << c.name;
}

class MnfTargetTest : public ItemWindowTest {
 protected:
  // A NAME.MNF of the given count and target names, one 512-byte record each.
  void put_mnf(int16_t count, const std::vector<std::string>& targets, size_t cut = 0) {
    std::string file(512 * (targets.size() + 1), '\0');
    std::memcpy(file.data(), &count, 2);
    for (size_t i = 0; i < targets.size(); ++i) file.replace(512 * (i + 1) + 4, 8, targets[i]);
    if (cut != 0) file.resize(cut);
    put("SAMPLE1.MNF", file);
  }
};

TEST_F(MnfTargetTest, FindsTargetsOfTheDefinitionsCounted) {
  EXPECT_EQ(olv::mnf_has_target("TOTAL   "), 0);  // no NAME.MNF
  put_mnf(2, {"TOTAL   ", "MEAN1   "});
  EXPECT_EQ(olv::mnf_has_target("TOTAL   "), -1);
  EXPECT_EQ(olv::mnf_has_target("MEAN1   "), -1);
  EXPECT_EQ(olv::mnf_has_target("MEAN    "), 0);
  put_mnf(1, {"TOTAL   ", "MEAN1   "});
  EXPECT_EQ(olv::mnf_has_target("MEAN1   "), 0);
}

TEST_F(MnfTargetTest, DamagedCountsStopAtTheEndOfTheFile) {
  put_mnf(9000, {"TOTAL   ", "MEAN1   "});
  EXPECT_EQ(olv::mnf_has_target("MEAN1   "), -1);
  EXPECT_EQ(olv::mnf_has_target("OTHER   "), 0);
  put_mnf(-3, {"TOTAL   ", "MEAN1   "});
  EXPECT_EQ(olv::mnf_has_target("MEAN1   "), -1);
  EXPECT_EQ(olv::mnf_has_target("OTHER   "), 0);
  // The second target is cut short: its read ends the scan.
  put_mnf(2, {"TOTAL   ", "MEAN1   "}, 1024 + 4 + 5);
  EXPECT_EQ(olv::mnf_has_target("MEAN1   "), 0);
  EXPECT_EQ(olv::mnf_has_target("TOTAL   "), -1);
}

}  // namespace
