// The method-independent parts of the result screens: label sets, the
// default output path, the value texts and the prompts driven by keys.
#include <gtest/gtest.h>

#include <cstring>

#include "common/console.h"
#include "common/services.h"
#include "kit/analysis_kit.h"
#include "kit/result_screen.h"
#include "tests/support/screen_test.h"

namespace {

using namespace olv;
using namespace olvtest;

// A fresh machine whose function keys send what the programs expect.
void begin(const std::string& script) {
  start(script);
  fkey_install();
}

TEST(ResultScreenLabels, SetsAndBlankSets) {
  EXPECT_STREQ(fkey_analysis_label(501, 0), " 印刷 ");
  EXPECT_EQ(fkey_analysis_label(501, 5), nullptr);
  EXPECT_STREQ(fkey_analysis_label(501, 8), " ﾌｧｲﾙ ");
  EXPECT_STREQ(fkey_analysis_label(523, 2), "共分散");
  EXPECT_STREQ(fkey_analysis_label(529, 3), "再設定");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fkey_analysis_label(516, i), nullptr);
  begin("");
  fkey_draw_analysis_bar(516, 0);
  EXPECT_EQ(row(24), "");
  fkey_draw_analysis_bar(501, 0);
  EXPECT_EQ(row(24).rfind(utf8(u8" 印刷    前頁    次頁   左移動  右移動"), 0), 0u) << row(24);
}

struct PathCase {
  const char* dir;
  const char* expected;
};

TEST(ResultScreenPath, OtherApplicationFile) {
  const PathCase cases[] = {
      {"A:\\                           ", "A:\\SAMPLE1.TXT"},
      {"B:\\DATA                       ", "B:\\DATA\\SAMPLE1.TXT"},
  };
  for (const PathCase& c : cases) {
    env_reset();
    std::memcpy(env_settings().analysis_name, "SAMPLE1 ", 9);
    std::memcpy(env_settings().other_app_dir, c.dir, 31);
    char buffer[kPathMax];
    path_other_app_file(buffer, "TXT");
    EXPECT_STREQ(buffer, c.expected);
  }
}

struct ValueCase {
  double v;
  int d;
  const char* text;
};

TEST(ResultScreenValues, OverAndError) {
  const ValueCase cases[] = {
      {1e6, 5, "OVER        "},       {-1e5, 5, "OVER        "},
      {-99999.0, 5, "-99999.00000"},  {-0.5, 10, "OVER        "},
      {999999999.99, 2, "999999999.99"}, {1e9, 2, "OVER        "},
      {ResultErrorValue, 2, "ERROR       "}, {2.5, 2, "        2.50"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(result_format_value(c.v, 12, c.d), c.text) << c.v;
}

TEST(ResultScreenPrompts, DecimalsLimits) {
  int d = 2;
  begin("\"11\" RET RET");
  EXPECT_EQ(dlg_ask_decimals(d, 10), 0);
  EXPECT_EQ(d, 2);
  begin("\"4\" RET");
  EXPECT_EQ(dlg_ask_decimals(d, 10), 0);
  EXPECT_EQ(d, 4);
  begin("\"3\" F10");
  EXPECT_EQ(dlg_ask_decimals(d, 10), -1);
  EXPECT_EQ(d, 4);
  begin("\"6\" RET");
  EXPECT_THROW(dlg_ask_decimals(d, 5), ScriptExhausted);
  EXPECT_EQ(msg_last_code(), 507);
  msg_set_last_code(0);
}

TEST(ResultScreenPrompts, OutputFileMoveAndWhich) {
  env_reset();
  std::memcpy(env_settings().analysis_name, "SAMPLE1 ", 9);
  std::memcpy(env_settings().other_app_dir, "A:\\                           ", 31);
  char name[kPathMax];
  begin("RET F1");
  EXPECT_EQ(dlg_ask_output_file(21, 1, name, "TXT"), 0);
  EXPECT_STREQ(name, "A:\\SAMPLE1.TXT");
  EXPECT_EQ(msg_last_code(), 0);
  begin("\"B:\\\\DATA\\\\SAMPLE2.TXT\" F1");
  EXPECT_EQ(dlg_ask_output_file(21, 1, name, "TXT"), 0);
  EXPECT_STREQ(name, "B:\\DATA\\SAMPLE2.TXT");
  begin("F10");
  EXPECT_EQ(dlg_ask_output_file(21, 1, name, "TXT"), -1);
  begin("F5 F3");
  EXPECT_EQ(dlg_ask_move(), 3);
  begin("F10");
  EXPECT_EQ(dlg_ask_move(), 0);
  begin("F7");
  EXPECT_EQ(dlg_ask_which(523, 1), 7);
  begin("F2");
  EXPECT_EQ(dlg_ask_which(523, 2), 2);
  EXPECT_EQ(row(21), "");
}

}  // namespace
