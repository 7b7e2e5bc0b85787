// The demonstration program run headless by key script, with a second copy
// of itself started as a child on the same machine: checked through the
// screen text, the attributes and the screenshot.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

using namespace olvtest;

const std::string kDemo = std::string(OLV_BINARY_DIR) + "/tools/olv_demo";
const std::vector<std::string> kEnv = {
    "OLV_DRIVE_P=" + std::string(OLV_BINARY_DIR) + "/tools", "OLV_DEMO_DIR=P:"};

const std::vector<int> kBlue{0, 0, 255}, kRed{255, 0, 0}, kMagenta{255, 0, 255};

TEST(DemoRun, ScreensOfParentAndChildAndScreenshot) {
  HeadlessRun h;
  RunResult r = h.run(kDemo,
                      "SNAP start\n"
                      "\"a\" F3\n"
                      "SNAP keys\n"
                      "F1        # the child starts on the same screen\n"
                      "SNAP child\n"
                      "\"x\" F10  # the child ends\n"
                      "SNAP back\n"
                      "F10\n",
                      kEnv);
  ASSERT_EQ(r.status, 0) << r.err;

  std::string start = h.screen("start");
  EXPECT_EQ(line_of(start, 2), U(u8"         ＰＣ－９８互換層のデモ"));
  EXPECT_EQ(line_of(start, 5), U(u8"           キーを押して下さい（F1 子プログラム  F10 終了）"));
  EXPECT_EQ(line_of(h.attrs("start"), 2).substr(9, 4), "6666");       // yellow title
  EXPECT_EQ(line_of(h.attrs("start"), 24).substr(0, 8), "ffffff77");  // a cyan reversed button

  EXPECT_EQ(line_of(h.screen("keys"), 10), U(u8"           キー   2: F3"));
  EXPECT_EQ(line_of(h.screen("child"), 2), U(u8"         子プログラムの画面です"));
  EXPECT_EQ(line_of(h.screen("back"), 10), U(u8"           キー   3: 子プログラムの終了 0"));
  EXPECT_EQ(line_of(h.screen(), 12), U(u8"           終了します"));

  // The box is filled blue inside its magenta border; the line is red.
  EXPECT_EQ(h.pixel("start", 70, 52), kBlue);
  EXPECT_EQ(h.pixel("start", 64, 52), kMagenta);
  EXPECT_EQ(h.pixel("start", 80, 320), kRed);
  EXPECT_EQ(h.pixel("start", 560, 380), kRed);
  EXPECT_TRUE(fs::exists(h.dir / "end.png"));

  // The machine of the run is gone with its first program.
  for (auto& e : fs::directory_iterator(h.dir))
    EXPECT_EQ(e.path().filename().string().rfind("olv-machine-", 0), std::string::npos);
}

TEST(DemoRun, UsedUpScriptEndsParentAndChildWith97) {
  HeadlessRun h;
  RunResult r = h.run(kDemo, "F1 \"x\"\n", kEnv);
  EXPECT_EQ(r.status, 97);
  EXPECT_NE(r.err.find("key script exhausted"), std::string::npos);
  EXPECT_EQ(line_of(h.screen(), 10), U(u8"           キー   1: 'x' (78)"));
}

TEST(DemoRun, UnknownTokenStopsWith96) {
  HeadlessRun h;
  RunResult r = h.run(kDemo, "\"a\" NOSUCHKEY F10\n", kEnv);
  EXPECT_EQ(r.status, 96);
  EXPECT_NE(r.err.find("NOSUCHKEY"), std::string::npos);
}

}  // namespace
