// The composed screen and its PNG: plane colours, text cells over them in
// glyphs of a small font made here (and of the installed Unifont), the
// line-drawing characters, and the file read back with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/screenshot.h"

namespace {

namespace fs = std::filesystem;
using pc98::MachineState;

constexpr uint32_t kRgb[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                              0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};

uint32_t rgb_at(const std::vector<uint8_t>& img, int x, int y) {
  const uint8_t* p = &img[(size_t(y) * 640 + x) * 3];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void put_cell(MachineState& m, int row, int col, uint8_t byte, uint8_t attr,
              uint8_t kind = pc98::kCellSingle) {
  m.cells[row][col] = pc98::TextCell{byte, attr, kind, 0};
}

void put_pair(MachineState& m, int row, int col, uint8_t lead, uint8_t trail, uint8_t attr) {
  put_cell(m, row, col, lead, attr, pc98::kCellLead);
  put_cell(m, row, col + 1, trail, attr, pc98::kCellTrail);
}

// Pixels of colour c in the box x0..x0+w-1, y0..y0+h-1.
int count_in(const std::vector<uint8_t>& img, int x0, int y0, int w, int h, int c) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (rgb_at(img, x, y) == kRgb[c]) ++n;
  return n;
}

// Sets OLV_FONT_DIR for the test and puts the old value back afterwards.
class FontDirScope {
 public:
  explicit FontDirScope(const std::string& dir) {
    const char* old = std::getenv("OLV_FONT_DIR");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("OLV_FONT_DIR", dir.c_str(), 1);
  }
  ~FontDirScope() {
    if (had_)
      setenv("OLV_FONT_DIR", old_.c_str(), 1);
    else
      unsetenv("OLV_FONT_DIR");
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::string zeros(int n) { return std::string(size_t(n), '0'); }

// A font of a few glyphs whose pixels are easy to name:
//   A  (base) the top-left and bottom-right pixels; (jp) all set
//   B  only in the jp file: pixel (1, 0)
//   ｱ  pixel (3, 3)
//   あ (base, 8 wide) top row set; (jp, 16 wide) pixels (0,0), (15,0) and row 15
//   一 only 8 wide, in the base file: row 7 pixels 0 and 7
//   ─  all set in both files (the library must build its own)
class Shot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("gfx_font_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    std::ofstream base(dir_ / "unifont.hex");
    base << "0020:" << zeros(32) << "\n"
         << "0041:80" << zeros(28) << "01\n"
         << "3042:FF" << zeros(30) << "\n"
         << "4E00:" << zeros(14) << "81" << zeros(16) << "\n"
         << "FF71:000000" << "10" << zeros(24) << "\n"
         << "2500:" << std::string(32, 'F') << "\n";
    std::ofstream jp(dir_ / "unifont_jp.hex");
    jp << "0041:" << std::string(32, 'F') << "\n"
       << "0042:40" << zeros(30) << "\n"
       << "3042:8001" << zeros(56) << "FFFF\n"
       << "2500:" << std::string(64, 'F') << "\n";
    base.close();
    jp.close();
    font_ = std::make_unique<FontDirScope>(dir_.string());
    pc98::mach_use_private();
  }
  void TearDown() override {
    font_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  MachineState& m() { return pc98::mach_state(); }

  fs::path dir_;
  std::unique_ptr<FontDirScope> font_;
};

TEST_F(Shot, PlanesInTheEightDigitalColours) {
  // Pixels 0-7 of row 0 in colours 0-7.
  for (int c = 0; c < 8; ++c)
    for (int p = 0; p < 3; ++p)
      if (c & (1 << p)) m().planes[p][0] |= uint8_t(0x80 >> c);
  auto img = pc98::screenshot_compose(m());
  ASSERT_EQ(img.size(), size_t(640 * 400 * 3));
  for (int c = 0; c < 8; ++c) EXPECT_EQ(rgb_at(img, c, 0), kRgb[c]) << c;
  EXPECT_EQ(rgb_at(img, 8, 0), 0u);
  EXPECT_EQ(rgb_at(img, 639, 399), 0u);
}

TEST_F(Shot, TextPaintsOnlyTheGlyphOverTheGraphics) {
  for (int y = 0; y < 16; ++y) m().planes[2][y * 80] = 0xFF;  // x 0-7 green
  for (int y = 0; y < 16; ++y) m().planes[2][y * 80 + 1] = 0xFF;  // x 8-15 green
  put_cell(m(), 0, 0, 'A', 2);
  auto img = pc98::screenshot_compose(m());
  EXPECT_EQ(rgb_at(img, 0, 0), 0xFF0000u);
  EXPECT_EQ(rgb_at(img, 7, 15), 0xFF0000u);
  EXPECT_EQ(count_in(img, 0, 0, 8, 16, 2), 2);
  EXPECT_EQ(count_in(img, 0, 0, 8, 16, 4), 126);
  EXPECT_EQ(count_in(img, 8, 0, 8, 16, 4), 128);  // a blank cell shows the graphics
  EXPECT_EQ(rgb_at(img, 16, 0), 0u);
}

struct AttrCase {
  const char* name;
  uint8_t byte, attr;
  int glyph_colour, around_colour;  // at (0, 0) and at (1, 0)
};

TEST_F(Shot, CellAttributes) {
  const AttrCase cases[] = {
      {"plain", 'A', 5, 5, 1},
      {"reverse", 'A', 5 | pc98::kAttrReverse, 0, 5},
      {"blink drawn steadily", 'A', 6 | pc98::kAttrBlink, 6, 1},
      {"secret", 'A', 7 | pc98::kAttrSecret, 1, 1},
      {"secret reverse", 'A', 7 | pc98::kAttrSecret | pc98::kAttrReverse, 1, 1},
      {"blank", ' ', 7, 1, 1},
      {"reverse blank", ' ', 3 | pc98::kAttrReverse, 3, 3},
      {"control byte", 0x01, 7, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc98::mach_use_private();
    std::memset(m().planes[0], 0xFF, pc98::kPlaneBytes);  // all blue
    put_cell(m(), 0, 0, c.byte, c.attr);
    auto img = pc98::screenshot_compose(m());
    EXPECT_EQ(rgb_at(img, 0, 0), kRgb[c.glyph_colour]);
    EXPECT_EQ(rgb_at(img, 1, 0), kRgb[c.around_colour]);
    EXPECT_EQ(rgb_at(img, 7, 14), kRgb[c.around_colour]);
    EXPECT_EQ(rgb_at(img, 8, 0), kRgb[1]);  // the next cell is a plain blank
  }
}

TEST_F(Shot, SingleByteGlyphsAndTheirFallbacks) {
  put_cell(m(), 0, 0, 'B', 7);    // only in the jp file
  put_cell(m(), 0, 1, 0xB1, 7);   // ｱ
  put_cell(m(), 0, 2, 'C', 7);    // in neither file: the hollow box
  put_cell(m(), 0, 3, 0x81, 7);   // a lone lead byte: the small box
  put_cell(m(), 0, 79, 0x82, 7, pc98::kCellLead);  // a lead without its trail
  auto img = pc98::screenshot_compose(m());
  EXPECT_EQ(count_in(img, 0, 0, 8, 16, 7), 1);
  EXPECT_EQ(rgb_at(img, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(count_in(img, 8, 0, 8, 16, 7), 1);
  EXPECT_EQ(rgb_at(img, 8 + 3, 3), 0xFFFFFFu);
  // Box over columns 1-6, rows 1-14: 6 + 6 + 12 + 12 pixels.
  EXPECT_EQ(count_in(img, 16, 0, 8, 16, 7), 36);
  EXPECT_EQ(rgb_at(img, 16 + 1, 1), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(img, 16 + 6, 14), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(img, 16 + 3, 7), 0u);
  // Small box over columns 2-5, rows 4-11: 4 + 4 + 6 + 6 pixels.
  EXPECT_EQ(count_in(img, 24, 0, 8, 16, 7), 20);
  EXPECT_EQ(rgb_at(img, 24 + 2, 4), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(img, 24 + 5, 11), 0xFFFFFFu);
  EXPECT_EQ(count_in(img, 632, 0, 8, 16, 7), 20);
}

TEST_F(Shot, DoubleByteCharactersAreSixteenWide) {
  put_pair(m(), 1, 2, 0x82, 0xA0, 6);  // あ at x 16-31, y 16-31
  put_pair(m(), 2, 0, 0x88, 0xEA, 7);  // 一, only an 8-wide glyph
  put_pair(m(), 3, 0, 0x85, 0x40, 7);  // no character
  auto img = pc98::screenshot_compose(m());
  // The jp file's 16-wide form, not the base file's 8-wide one.
  EXPECT_EQ(rgb_at(img, 16, 16), kRgb[6]);
  EXPECT_EQ(rgb_at(img, 31, 16), kRgb[6]);
  EXPECT_EQ(rgb_at(img, 17, 16), 0u);
  EXPECT_EQ(count_in(img, 16, 31, 16, 1, 6), 16);
  EXPECT_EQ(count_in(img, 16, 16, 16, 16, 6), 18);
  // Doubled: pixels 0 and 7 of row 7 become 0-1 and 14-15.
  EXPECT_EQ(count_in(img, 0, 32, 16, 16, 7), 4);
  for (int x : {0, 1, 14, 15}) EXPECT_EQ(rgb_at(img, x, 32 + 7), 0xFFFFFFu) << x;
  // A hollow box over columns 1-14, rows 1-14.
  EXPECT_EQ(count_in(img, 0, 48, 16, 16, 7), 14 * 2 + 12 * 2);
  EXPECT_EQ(rgb_at(img, 14, 48 + 1), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(img, 15, 48 + 1), 0u);
}

TEST_F(Shot, ReversedDoubleByteCellFillsBothHalves) {
  put_pair(m(), 0, 0, 0x82, 0xA0, 2 | pc98::kAttrReverse);
  auto img = pc98::screenshot_compose(m());
  EXPECT_EQ(count_in(img, 0, 0, 16, 16, 2), 256 - 18);
  EXPECT_EQ(rgb_at(img, 15, 0), 0u);
  EXPECT_EQ(rgb_at(img, 14, 0), 0xFF0000u);
}

struct RuleCase {
  const char* name;
  uint8_t lead, trail;
  int lit;                         // pixels of the 16 x 16 cell
  std::vector<std::pair<int, int>> on, off;
};

TEST_F(Shot, BoxDrawingCharactersAreBuiltFromTheirArms) {
  const RuleCase cases[] = {
      {"light horizontal 86A2", 0x86, 0xA2, 16, {{0, 7}, {15, 7}}, {{0, 6}, {0, 8}}},
      {"light horizontal 849F", 0x84, 0x9F, 16, {{0, 7}, {15, 7}}, {{0, 6}, {0, 8}}},
      {"heavy horizontal", 0x86, 0xA3, 32, {{0, 7}, {0, 8}, {15, 8}}, {{0, 6}, {0, 9}}},
      {"light vertical", 0x86, 0xA4, 16, {{7, 0}, {7, 15}}, {{6, 0}, {8, 0}}},
      {"light down and right", 0x86, 0xAE, 17, {{7, 7}, {15, 7}, {7, 15}}, {{6, 7}, {7, 6}}},
      // Down light (column 7, rows 7-15), right heavy (rows 7-8, columns 7-15).
      {"down light and right heavy", 0x86, 0xAF, 25, {{7, 8}, {15, 8}, {7, 15}},
       {{8, 15}, {6, 8}}},
      {"light up and left", 0x86, 0xBA, 15, {{0, 7}, {7, 7}, {7, 0}}, {{8, 7}, {7, 8}}},
      {"heavy cross", 0x86, 0xED, 60, {{0, 8}, {8, 0}, {15, 7}, {7, 15}}, {{6, 6}, {9, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc98::mach_use_private();
    put_pair(m(), 0, 0, c.lead, c.trail, 7);
    auto img = pc98::screenshot_compose(m());
    EXPECT_EQ(count_in(img, 0, 0, 16, 16, 7), c.lit);
    for (auto [x, y] : c.on) EXPECT_EQ(rgb_at(img, x, y), 0xFFFFFFu) << x << "," << y;
    for (auto [x, y] : c.off) EXPECT_EQ(rgb_at(img, x, y), 0u) << x << "," << y;
  }
}

TEST_F(Shot, AdjacentRulesJoin) {
  put_pair(m(), 0, 0, 0x86, 0xA2, 7);  // ── over x 0-31 of text row 0
  put_pair(m(), 0, 2, 0x86, 0xA2, 7);
  put_pair(m(), 1, 10, 0x86, 0xA4, 7);  // │ in text rows 1 and 2, x 80-95
  put_pair(m(), 2, 10, 0x86, 0xA4, 7);
  auto img = pc98::screenshot_compose(m());
  EXPECT_EQ(count_in(img, 0, 7, 32, 1, 7), 32);
  EXPECT_EQ(count_in(img, 0, 0, 32, 16, 7), 32);
  EXPECT_EQ(count_in(img, 87, 16, 1, 32, 7), 32);
  EXPECT_EQ(count_in(img, 80, 16, 16, 32, 7), 32);
}

TEST_F(Shot, PngReadsBackAs640By400Rgb) {
  m().planes[1][0] = 0x80;  // (0, 0) red
  m().planes[0][399 * 80 + 79] = 0x01;  // (639, 399) blue
  put_cell(m(), 1, 0, 'A', 4);
  fs::path file = dir_ / "shot.png";
  {
    std::ofstream old(file);
    old << "not a picture";
  }
  ASSERT_TRUE(pc98::screenshot_write_png(m(), file.c_str()));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, unsigned(PNG_FORMAT_FLAG_COLOR));
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(rgb_at(pixels, 0, 0), 0xFF0000u);
  EXPECT_EQ(rgb_at(pixels, 639, 399), 0x0000FFu);
  EXPECT_EQ(rgb_at(pixels, 0, 16), 0x00FF00u);
  EXPECT_EQ(rgb_at(pixels, 1, 16), 0u);
  EXPECT_EQ(pixels, pc98::screenshot_compose(m()));

  // Nothing else was left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.path().extension() != ".hex";
  EXPECT_EQ(files, 1);
}

TEST_F(Shot, PngThatCannotBeWrittenLeavesNoFile) {
  fs::path file = dir_ / "missing" / "shot.png";
  EXPECT_FALSE(pc98::screenshot_write_png(m(), file.c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_FALSE(pc98::screenshot_write_png(m(), ""));
  fs::create_directories(dir_ / "sub");
  fs::path onto_dir = dir_ / "sub";  // a directory is in the way
  EXPECT_FALSE(pc98::screenshot_write_png(m(), onto_dir.c_str()));
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.path().extension() != ".hex";
  EXPECT_EQ(files, 1);  // only sub
}

// The installed Unifont.
class ShotUnifont : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* env = std::getenv("OLV_FONT_DIR");
    std::string dir = env && *env ? env : "/usr/share/unifont";
    if (!fs::exists(fs::path(dir) / "unifont.hex") || !fs::exists(fs::path(dir) / "unifont_jp.hex"))
      GTEST_SKIP() << "GNU Unifont hex files not found in " << dir << " (Debian package unifont)";
    font_ = std::make_unique<FontDirScope>(dir);
    pc98::mach_use_private();
  }
  std::unique_ptr<FontDirScope> font_;
};

TEST_F(ShotUnifont, LetterAOverAPlane) {
  MachineState& m = pc98::mach_state();
  for (int y = 0; y < 16; ++y) m.planes[2][y * 80] = 0xFF;  // cell (0, 0) green
  put_cell(m, 0, 0, 'A', 2);
  auto img = pc98::screenshot_compose(m);
  // 0041:0000000018242442427E424242420000 - row 4 is 18h, row 9 7Eh, row 12 42h.
  EXPECT_EQ(rgb_at(img, 3, 4), 0xFF0000u);
  EXPECT_EQ(rgb_at(img, 4, 4), 0xFF0000u);
  EXPECT_EQ(rgb_at(img, 2, 4), 0x00FF00u);
  EXPECT_EQ(rgb_at(img, 5, 4), 0x00FF00u);
  EXPECT_EQ(count_in(img, 1, 9, 6, 1, 2), 6);
  EXPECT_EQ(rgb_at(img, 0, 9), 0x00FF00u);
  EXPECT_EQ(rgb_at(img, 1, 12), 0xFF0000u);
  EXPECT_EQ(rgb_at(img, 6, 12), 0xFF0000u);
  EXPECT_EQ(rgb_at(img, 3, 12), 0x00FF00u);
  EXPECT_EQ(count_in(img, 0, 0, 8, 4, 4), 32);  // rows 0-3 empty
  EXPECT_EQ(count_in(img, 0, 0, 8, 16, 2), 2 + 2 + 2 + 2 + 2 + 6 + 2 + 2 + 2 + 2);
}

TEST_F(ShotUnifont, HiraganaSpansBothCells) {
  MachineState& m = pc98::mach_state();
  put_pair(m, 0, 0, 0x82, 0xA0, 7);  // あ
  auto img = pc98::screenshot_compose(m);
  EXPECT_GT(count_in(img, 0, 0, 8, 16, 7), 5);
  EXPECT_GT(count_in(img, 8, 0, 8, 16, 7), 5);
  EXPECT_EQ(count_in(img, 16, 0, 8, 16, 7), 0);
}

}  // namespace
