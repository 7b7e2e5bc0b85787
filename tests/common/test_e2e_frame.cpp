// A program on the common library run headless: the system frame, the side
// panel, a menu and a confirmation box, in the screen text, the attributes
// and the screenshot.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

using namespace olvtest;

const std::string kProgram = std::string(OLV_BINARY_DIR) + "/tools/olv_frame_demo";

// An OLV.DEV with SAMPLE1 current, colour display, every directory A:\.
std::string env_file() {
  std::string dir = "A:\\" + std::string(27, ' ');
  std::string line1 = "SAMPLE1 00" + dir + dir + "000     \r\n";
  std::string line2 = dir + dir + std::string(8, ' ') + std::string(10, ' ') + "\r\n";
  return line1 + line2;
}

TEST(FrameRun, FramePanelMenuAndConfirmation) {
  HeadlessRun h;
  std::string dev = env_file();
  ASSERT_EQ(dev.size(), 160u);
  std::ofstream(h.dir / "OLV.DEV", std::ios::binary) << dev;

  RunResult r = h.run(kProgram,
                      "SNAP frame RET SNAP confirm F1 SNAP answered DOWN RET SNAP refused \"e\"\n");
  ASSERT_EQ(r.status, 0) << r.err;

  std::string frame = h.screen("frame");
  std::string attrs = h.attrs("frame");
  // Side panel of the top menu: titles, items, item 2 highlighted.
  EXPECT_EQ(line_of(frame, 2), U(u8"デ ー タ 解 析 シ ス テ ム"));
  EXPECT_EQ(line_of(frame, 3).rfind(U(u8"   「Ｏｌｖ」    Ver2.30   "), 0), 0u);
  EXPECT_EQ(line_of(frame, 5).rfind(U(u8"2. 変数の設定"), 0), 0u);
  EXPECT_EQ(line_of(attrs, 5).substr(0, 26), std::string(26, 'g'));
  EXPECT_EQ(line_of(attrs, 4).substr(0, 26), std::string(26, '7'));
  // The program's own menu at column 40, its first item highlighted.
  EXPECT_NE(line_of(frame, 5).find(U(u8"1. 確認の箱")), std::string::npos);
  EXPECT_EQ(line_of(attrs, 5).substr(39, 20), std::string(20, 'g'));
  EXPECT_EQ(line_of(attrs, 6).substr(39, 20), std::string(20, '7'));
  // Message area and file-name box with the current analysis name.
  EXPECT_EQ(line_of(frame, 22),
            U(u8"                    メッセージエリア                        ファイル名"));
  EXPECT_EQ(line_of(frame, 23), std::string(61, ' ') + "SAMPLE1");
  EXPECT_EQ(line_of(attrs, 22).substr(20, 16), std::string(16, '6'));
  // The button row of key set 5: only F10 labelled.
  EXPECT_EQ(line_of(frame, 24), std::string(74, ' ') + U(u8" 終了"));
  EXPECT_EQ(line_of(attrs, 24).substr(74, 6), "ffffff");
  EXPECT_EQ(line_of(attrs, 24).substr(0, 6), "hhhhhh");

  // The confirmation box: question at row 21, column 21; answer buttons.
  std::string confirm = h.screen("confirm");
  EXPECT_EQ(line_of(confirm, 21), std::string(20, ' ') + U(u8"実行しますか？"));
  EXPECT_EQ(line_of(confirm, 24).rfind(U(u8" はい   いいえ"), 0), 0u);

  // The answer clears the question and shows on the message line.
  std::string answered = h.screen("answered");
  EXPECT_EQ(line_of(answered, 21), "");
  EXPECT_EQ(line_of(answered, 23).rfind(U(u8"はいが選ばれました"), 0), 0u);

  // Message 1 in red from column 2.
  std::string refused = h.screen("refused");
  EXPECT_EQ(line_of(refused, 23).rfind(U(u8" 正しく指示をして下さい"), 0), 0u);
  EXPECT_EQ(line_of(h.attrs("refused"), 23).substr(1, 22), std::string(22, '2'));

  // Screenshot: the magenta rules of the message area, the blue title box
  // of the menu, the black inside of the side panel's boxes.
  const std::vector<int> magenta{255, 0, 255}, blue{0, 0, 255}, black{0, 0, 0};
  EXPECT_EQ(h.pixel("frame", 0, 16 * 21 + 8), magenta);   // left edge of the message area
  EXPECT_EQ(h.pixel("frame", 100, 16 * 22), magenta);     // rule between rows 22 and 23
  EXPECT_EQ(h.pixel("frame", 470, 40), blue);             // inside the menu's title box
  EXPECT_EQ(h.pixel("frame", 8 * 25 + 4, 16 * 8 + 8), black);  // inside the panel's item box
}

}  // namespace
