// The fault screens of the abort handlers osoukan installs: written as
// msg_show_error writes its line (the beep, the text of the message or its
// general text) after the work area is cleared.
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/services.h"
#include "kit/abort.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/screen_test.h"

namespace {

using namespace olv;
using namespace olvtest;

struct FaultCase {
  int message;
  const char8_t* line;  // row 23 without OLV.ERM
};

TEST(SoukanAbort, FaultScreenShowsTheMessageLikeTheErrorLine) {
  const FaultCase cases[] = {
      {45, u8" エラー番号 =  45 のエラーが発生しました"},
      {46, u8" エラー番号 =  46 のエラーが発生しました"},
  };
  for (const FaultCase& c : cases) {
    start("");
    env_reset();
    scr_locate(23, 2);
    scr_puts("OLD ERROR TEXT OLD ERROR TEXT OLD ERROR TEXT OLD ERROR");
    scr_locate(10, 1);
    scr_puts("RESULT ROW");
    abort_prepare();
    const uint32_t bells = pc98::mach_state().bell_count;
    const std::string bytes = abort_prepared_screen(c.message);
    pc98::con_write(bytes.data(), bytes.size());
    EXPECT_EQ(row(23), utf8(c.line)) << c.message;
    EXPECT_EQ(pc98::mach_state().bell_count, bells + 1) << c.message;
    EXPECT_EQ(row(10), "");
  }
}

// The same message through the message line, for comparison.
TEST(SoukanAbort, FaultScreenMatchesMsgShowError) {
  for (int message : {45, 46}) {
    start("");
    env_reset();
    msg_show_error(message);
    const std::string shown = row(23);
    const std::string attrs = attr_row(23);
    start("");
    env_reset();
    abort_prepare();
    const std::string bytes = abort_prepared_screen(message);
    pc98::con_write(bytes.data(), bytes.size());
    EXPECT_EQ(row(23), shown) << message;
    EXPECT_EQ(attr_row(23), attrs) << message;
  }
}

}  // namespace
