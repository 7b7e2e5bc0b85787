// The top menu on a drive prepared as run.sh prepares it: the sample data
// set current, item 1 starting the analysis-name selection, a program that
// is not there giving message 30, and OLV.DEV read again after a program
// returns.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/run_program.h"

namespace {

using namespace olvtest;

const std::string kBin = std::string(OLV_BINARY_DIR) + "/bin";
const std::string kTools = std::string(OLV_BINARY_DIR) + "/tools";

// A drive like run.sh's: prepared by olv_prepare, the programs and OLV.ERM
// in A:\OLV.
void prepare(const fs::path& drive, const std::vector<std::string>& programs) {
  std::string cmd = kTools + "/olv_prepare " + drive.string() + " " + OLV_BINARY_DIR + "/sample";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const auto& p : programs) fs::copy_file(kBin + "/" + p, drive / "OLV" / p);
  fs::copy_file(std::string(OLV_BINARY_DIR) + "/OLV.ERM", drive / "OLV" / "OLV.ERM");
}

TEST(TopMenu, PreparedDriveHoldsSampleAndSettings) {
  HeadlessRun h;
  prepare(h.dir, {"olv"});
  for (const char* f : {"SAMPLE1.HEN", "SAMPLE1.DT1", "SAMPLE1.MNF", "SAMPLE1.ANA"})
    EXPECT_TRUE(fs::exists(h.dir / "DATA" / f)) << f;
  std::string dev = slurp(h.dir / "OLV.DEV");
  ASSERT_EQ(dev.size(), 160u);
  EXPECT_EQ(dev.substr(0, 10), "SAMPLE1 00");
  EXPECT_EQ(dev.substr(10, 8), "A:\\DATA ");
  EXPECT_EQ(dev.substr(80, 7), "A:\\OLV ");

  // Prepared again, nothing the user has is overwritten.
  std::ofstream(h.dir / "OLV.DEV", std::ios::binary) << "USERSET " << dev.substr(8);
  std::ofstream(h.dir / "DATA" / "SAMPLE1.HEN", std::ios::binary) << "mine";
  std::string cmd = kTools + "/olv_prepare " + h.dir.string() + " " + OLV_BINARY_DIR + "/sample";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(h.dir / "OLV.DEV").substr(0, 8), "USERSET ");
  EXPECT_EQ(slurp(h.dir / "DATA" / "SAMPLE1.HEN"), "mine");
}

TEST(TopMenu, SelectionProgramMakesAnotherSetCurrent) {
  HeadlessRun h;
  prepare(h.dir, {"olv", "olv_k"});
  fs::copy_file(h.dir / "DATA" / "SAMPLE1.HEN", h.dir / "DATA" / "OTHER.HEN");

  RunResult r = h.run((h.dir / "OLV" / "olv").string(),
                      "SNAP top \"1\" SNAP select DOWN RET F10 SNAP back \"3\" SNAP missing \"e\"\n");
  ASSERT_EQ(r.status, 0) << r.err;

  std::string top = h.screen("top");
  EXPECT_EQ(line_of(top, 2), U(u8"デ ー タ 解 析 シ ス テ ム"));
  EXPECT_EQ(line_of(top, 23), std::string(61, ' ') + "SAMPLE1");
  EXPECT_EQ(line_of(h.attrs("top"), 4).substr(0, 26), std::string(26, 'g'));

  // The selection screen lists both data sets, sorted, with the heading.
  std::string select = h.screen("select");
  EXPECT_NE(line_of(select, 2).find(U(u8"解　析　名　の　設　定")), std::string::npos);
  EXPECT_EQ(line_of(select, 5).rfind(U(u8" 1 OTHER"), 0), 0u);
  EXPECT_EQ(line_of(select, 6).rfind(U(u8" 2 SAMPLE1   ライフサイクル貯蓄仮説"), 0), 0u);

  // Back in the top menu, OLV.DEV was read again: SAMPLE1 was chosen.
  EXPECT_EQ(line_of(h.screen("back"), 23), std::string(61, ' ') + "SAMPLE1");
  EXPECT_EQ(slurp(h.dir / "OLV.DEV").substr(0, 8), "SAMPLE1 ");
  EXPECT_FALSE(fs::exists(h.dir / "WORK" / "WKAINAME.WK"));

  // The data program is not in the program directory: message 30.
  EXPECT_EQ(line_of(h.screen("missing"), 23).rfind(U(u8" 実行ファイルがありません"), 0), 0u);
}

TEST(TopMenu, SelectionChoosesTheOtherSet) {
  HeadlessRun h;
  prepare(h.dir, {"olv", "olv_k"});
  fs::copy_file(h.dir / "DATA" / "SAMPLE1.HEN", h.dir / "DATA" / "OTHER.HEN");
  RunResult r = h.run((h.dir / "OLV" / "olv").string(), "\"1\" F1 F10 SNAP back \"e\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line_of(h.screen("back"), 23), std::string(61, ' ') + "OTHER");
  EXPECT_EQ(slurp(h.dir / "OLV.DEV").substr(0, 8), "OTHER   ");
}

// The two first analyses on the sample data set, with its settings 4 and 1
// as they stand: figures worked out separately from the table.
TEST(SampleAnalyses, BasicStatisticsAndCorrelationOfTheSample) {
  HeadlessRun h;
  prepare(h.dir, {"okihon", "osoukan"});
  RunResult r = h.run((h.dir / "OLV" / "okihon").string(), "SNAP result F10 F1\n", {}, {"4"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string stats = h.screen("result");
  // Sum, maximum, minimum and mean of SR and DPI.
  EXPECT_NE(line_of(stats, 5).find("483.55       21.10        0.60        9.67"), std::string::npos);
  EXPECT_NE(line_of(stats, 8).find("55337.92     4001.89       88.94     1106.76"), std::string::npos);

  r = h.run((h.dir / "OLV" / "osoukan").string(), "SNAP result F10 F1\n", {}, {"1"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string corr = h.screen("result");
  // r(SR, POP15) = -0.4555, r(POP15, POP75) = -0.9085, r(POP75, DPI) = 0.7869.
  EXPECT_NE(line_of(corr, 5).find("1.000      -0.456       0.317       0.220"), std::string::npos);
  EXPECT_NE(line_of(corr, 6).find("-0.908"), std::string::npos);
  EXPECT_NE(line_of(corr, 7).find("0.787"), std::string::npos);
}

}  // namespace
