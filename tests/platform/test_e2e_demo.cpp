// The demonstration program run headless by key script, with a second copy
// of itself started as a child on the same machine: checked through the
// screen text, the attributes and the screenshot.
#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status = -1;
  std::string err;
};

std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string line_of(const std::string& text, int row) {
  std::istringstream in(text);
  std::string line;
  for (int i = 1; i <= row && std::getline(in, line); ++i) {
  }
  return line;
}

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/olv-demo-XXXXXX";
    dir = mkdtemp(templ);
  }
  void TearDown() override { fs::remove_all(dir); }

  RunResult run(const std::string& script) {
    std::ofstream(dir / "keys.txt") << script;
    std::string exe = std::string(OLV_BINARY_DIR) + "/tools/olv_demo";
    std::vector<std::string> env = {
        "OLV_CONSOLE=headless",
        "OLV_KEYS=" + (dir / "keys.txt").string(),
        "OLV_SCREEN=" + (dir / "screen.txt").string(),
        "OLV_SCREENSHOT=" + dir.string(),
        "OLV_DRIVE_A=" + dir.string(),
        "OLV_DRIVE_P=" + std::string(OLV_BINARY_DIR) + "/tools",
        "OLV_DEMO_DIR=P:",
        "TMPDIR=" + dir.string(),
        "PATH=/usr/bin:/bin",
    };
    RunResult r;
    pid_t pid = fork();
    if (pid == 0) {
      int in = open("/dev/null", O_RDONLY);
      dup2(in, 0);
      int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      char* argv[] = {exe.data(), nullptr};
      execve(exe.c_str(), argv, envp.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(dir / "stderr.txt");
    return r;
  }

  // RGB of one pixel of a PNG screenshot.
  std::vector<int> pixel(const fs::path& png, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return {};
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 400u);
    size_t at = (size_t(y) * image.width + size_t(x)) * 3;
    return {buf[at], buf[at + 1], buf[at + 2]};
  }

  fs::path dir;
};

TEST_F(DemoRun, ScreensOfParentAndChildAndScreenshot) {
  RunResult r = run(
      "SNAP start\n"
      "\"a\" F3\n"
      "SNAP keys\n"
      "F1        # the child starts on the same screen\n"
      "SNAP child\n"
      "\"x\" F10  # the child ends\n"
      "SNAP back\n"
      "F10\n");
  ASSERT_EQ(r.status, 0) << r.err;

  std::string start = slurp(dir / "screen.txt.start");
  EXPECT_EQ(line_of(start, 2), U(u8"         ＰＣ－９８互換層のデモ"));
  EXPECT_EQ(line_of(start, 5), U(u8"           キーを押して下さい（F1 子プログラム  F10 終了）"));
  std::string attr = slurp(dir / "screen.txt.start.attr");
  EXPECT_EQ(line_of(attr, 2).substr(9, 4), U(u8"6666"));   // yellow title
  EXPECT_EQ(line_of(attr, 24).substr(0, 8), U(u8"ffffff77"));  // a cyan reversed button

  EXPECT_EQ(line_of(slurp(dir / "screen.txt.keys"), 10), U(u8"           キー   2: F3"));
  EXPECT_EQ(line_of(slurp(dir / "screen.txt.child"), 2), U(u8"         子プログラムの画面です"));
  EXPECT_EQ(line_of(slurp(dir / "screen.txt.back"), 10), U(u8"           キー   3: 子プログラムの終了 0"));
  EXPECT_EQ(line_of(slurp(dir / "screen.txt"), 12), U(u8"           終了します"));

  // The box is filled blue inside its magenta border; the line is red.
  fs::path png = dir / "start.png";
  ASSERT_TRUE(fs::exists(png));
  EXPECT_EQ(pixel(png, 70, 52), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(pixel(png, 64, 52), (std::vector<int>{255, 0, 255}));
  EXPECT_EQ(pixel(png, 80, 320), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(png, 560, 380), (std::vector<int>{255, 0, 0}));
  EXPECT_TRUE(fs::exists(dir / "end.png"));

  // The machine of the run is gone with its first program.
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().rfind("olv-machine-", 0), std::string::npos);
}

TEST_F(DemoRun, UsedUpScriptEndsParentAndChildWith97) {
  RunResult r = run("F1 \"x\"\n");
  EXPECT_EQ(r.status, 97);
  EXPECT_NE(r.err.find("key script exhausted"), std::string::npos);
  EXPECT_EQ(line_of(slurp(dir / "screen.txt"), 10), U(u8"           キー   1: 'x' (78)"));
}

TEST_F(DemoRun, UnknownTokenStopsWith96) {
  RunResult r = run("\"a\" NOSUCHKEY F10\n");
  EXPECT_EQ(r.status, 96);
  EXPECT_NE(r.err.find("NOSUCHKEY"), std::string::npos);
}

}  // namespace
