// The fault handlers: what they write is prepared beforehand; a
// floating-point error deletes the print spool and ends with exit code 1.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "common/console.h"
#include "common/services.h"
#include "kit/abort.h"
#include "platform/console.h"
#include "tests/support/screen_test.h"

namespace {

using namespace olv;
using namespace olvtest;

TEST(KihonAbort, PreparedScreenClearsTheWorkAreaAndShowsTheMessage) {
  start("");
  env_reset();
  scr_locate(5, 1);
  scr_puts("RESULT ROW");
  scr_locate(24, 1);
  scr_puts("BUTTONS");
  abort_prepare();
  const std::string bytes = abort_prepared_screen(46);
  pc98::con_write(bytes.data(), bytes.size());
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(24), "");
  EXPECT_NE(row(23).find("46"), std::string::npos) << row(23);  // no OLV.ERM here
  EXPECT_EQ(row(23).substr(0, 1), " ");
}

TEST(KihonAbortDeathTest, FloatingPointErrorRemovesTheSpool) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  start("");
  env_reset();
  abort_prepare();
  const std::string spool = abort_prepared_spool();
  ASSERT_FALSE(spool.empty());
  std::ofstream(spool) << "spool";
  ASSERT_TRUE(std::filesystem::exists(spool));
  EXPECT_EXIT(
      {
        start("");
        env_reset();
        abort_install();
        raise(SIGFPE);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(std::filesystem::exists(spool));
}

}  // namespace
