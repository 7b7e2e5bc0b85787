// The environment file OLV.DEV and the settings held from it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/services.h"
#include "platform/dosfs.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// Checks how the settings record is read from and written to OLV.DEV, and how the program
// directory is used to find programs. Each test starts from the fixture's empty drive A: and reset
// settings, places bytes on the host side with put, and calls env_load_save with 0 to load or 1 to
// save. Results are read through the settings, their accessor functions or the raw file bytes. The
// settings are one shared object, so a later load in the same test works on what the earlier steps
// left there.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Also cuts: text longer than width loses its end, so a field never pushes the following ones out
// of place.
std::string pad(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// The two lines of OLV.DEV, field by field.
std::string env_file(const std::string& name, char colour, char fep, const std::string& data,
                     const std::string& work, const std::string& printer_digits,
                     const std::string& program, const std::string& other,
                     const std::string& kept) {
  // Each line is 80 bytes. From offset 0: name 8, colour at 8, fep at 9, data at 10, work at 40,
  // three digits at 70, line end at 78; then program at 80, other at 110 and kept at 140. The
  // digits and the kept bytes are not padded here, so callers must pass exactly 3 and 8
  // characters.
  return pad(name, 8) + colour + fep + pad(data, 30) + pad(work, 30) + printer_digits +
         "     \r\n" + pad(program, 30) + pad(other, 30) + kept + std::string(10, ' ') + "\r\n";
}

// A fresh machine with drive A: on a fresh host directory; no OLV.DEV yet.
class EnvTest : public ::testing::Test {
 protected:
  // If no temporary directory could be made, the assertion leaves before an empty path is mapped
  // as drive A:, and the test body is skipped. The settings reset matters because they would
  // otherwise carry over from the previous test.
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-env-XXXXXX");
    ASSERT_FALSE(root_.empty());
    olvtest::start("");
    olvtest::map_fresh_drive_a(root_);
    olv::env_reset();
    olv::msg_set_last_code(0);
  }
  void TearDown() override {
    olvtest::drop_drive(root_);
  }

  // Paths given here are relative to the root of drive A: and use host separators, so "BIN/olv_k"
  // is what the library sees as A:\BIN\olv_k.
  std::string host(const std::string& relative) const { return root_ + "/" + relative; }
  void put(const std::string& relative, const std::string& bytes) const {
    olvtest::write_file_making_dirs(host(relative), bytes);
  }
  std::string get(const std::string& relative) const {
    return olvtest::read_file(host(relative));
  }
  // The mode is set after writing because chmod needs an existing file.
  void put_executable(const std::string& relative) const {
    put(relative, "#!/bin/sh\nexit 0\n");
    chmod(host(relative).c_str(), 0755);
  }

  std::string root_;
};

const std::string kRootA = pad("A:\\", 30);

TEST_F(EnvTest, MissingFileGivesTheDefaults) {
  olv::EnvSettings& env = olv::env_settings();
  // Values other than the defaults are planted first, so the test can tell a load that sets the
  // defaults from one that leaves the fields alone.
  env.printer_type = 1;
  env.monochrome = 1;
  env.monochrome_saved = 1;
  std::memcpy(env.kept_bytes, "ABCDEFGH", 8);

  EXPECT_EQ(olv::env_load_save(0), 0);
  EXPECT_STREQ(env.analysis_name, "        ");
  EXPECT_EQ(env.monochrome, 0);
  EXPECT_EQ(olv::env_get_fep_auto(), 0);
  EXPECT_EQ(olv::env_get_printer(), olv::kPrinterPr201);
  EXPECT_EQ(olv::env_get_paper(), olv::kPaperA4Portrait);
  EXPECT_EQ(olv::env_get_file_page(), olv::kPaperA4Portrait);
  for (const char* dir : {env.data_dir, env.work_dir, env.program_dir, env.other_app_dir})
    EXPECT_EQ(std::string(dir), kRootA);
  // Neither is part of the defaults.
  EXPECT_EQ(env.monochrome_saved, 1);
  // The field is copied as 8 bytes without a terminator, so it is compared by length and not as a
  // C string.
  EXPECT_EQ(std::string(env.kept_bytes, 8), "ABCDEFGH");
  EXPECT_EQ(olv::msg_last_code(), 0);  // silently
}

TEST_F(EnvTest, WritingTheDefaultsGivesTheWholeRecord) {
  olv::env_load_save(0);
  EXPECT_EQ(olv::env_load_save(1), 0);
  // The kept bytes come out as zeros, not blanks: the defaults do not cover them, so they are
  // written as the reset left them.
  const std::string expected = std::string(8, ' ') + "00" + kRootA + kRootA + "000" + "     " +
                               "\r\n" + kRootA + kRootA + std::string(8, '\0') +
                               std::string(10, ' ') + "\r\n";
  ASSERT_EQ(expected.size(), 160u);
  EXPECT_EQ(get("OLV.DEV"), expected);
}

TEST_F(EnvTest, ReadsEveryFieldAndWritesItBackUnchanged) {
  const std::string file = env_file("SAMPLE1", '1', '1', "A:\\DATA", "B:\\WORK", "123",
                                    "A:\\OLV", "C:\\TEXT", "K1234567");
  // Guards the helper itself: with a wrong field width the comparisons below would test the wrong
  // offsets.
  ASSERT_EQ(file.size(), 160u);
  put("OLV.DEV", file);

  olv::env_load_save(0);
  olv::EnvSettings& env = olv::env_settings();
  // The name in memory keeps its padding to 8 characters, so "SAMPLE1" is compared with a blank
  // behind it.
  EXPECT_STREQ(env.analysis_name, "SAMPLE1 ");
  EXPECT_EQ(env.monochrome, 1);
  EXPECT_EQ(env.monochrome_saved, 0);  // reading sets only the live flag
  EXPECT_EQ(olv::env_get_fep_auto(), 1);
  EXPECT_EQ(olv::env_get_printer(), 1);
  EXPECT_EQ(olv::env_get_paper(), 2);
  EXPECT_EQ(olv::env_get_file_page(), 3);
  EXPECT_EQ(std::string(env.data_dir), pad("A:\\DATA", 30));
  EXPECT_EQ(std::string(env.work_dir), pad("B:\\WORK", 30));
  EXPECT_EQ(std::string(env.program_dir), pad("A:\\OLV", 30));
  EXPECT_EQ(std::string(env.other_app_dir), pad("C:\\TEXT", 30));
  EXPECT_EQ(std::string(env.kept_bytes, 8), "K1234567");

  // Saving takes the colour byte from monochrome_saved, which is still 0 after the load. Without
  // this assignment the file would come back with '0' instead of '1' at offset 8.
  env.monochrome_saved = env.monochrome;  // what every start-up does
  olv::env_load_save(1);
  EXPECT_EQ(get("OLV.DEV"), file);
}

TEST_F(EnvTest, WritesTheSavedColourNotTheLiveOne) {
  put("OLV.DEV", env_file("A", '0', '0', "A:\\", "A:\\", "000", "A:\\", "A:\\", "        "));
  olv::env_load_save(0);
  // The two flags are set apart on purpose; offset 8 of the saved file shows which one was
  // written.
  olv::env_settings().monochrome = 1;
  olv::env_settings().monochrome_saved = 0;
  olv::env_load_save(1);
  EXPECT_EQ(get("OLV.DEV")[8], '0');
}

TEST_F(EnvTest, BlankPageSizesReadAsZero) {
  put("OLV.DEV", env_file("A", '0', '0', "A:\\", "A:\\", "1  ", "A:\\", "A:\\", "        "));
  olv::env_load_save(0);
  EXPECT_EQ(olv::env_get_printer(), 1);
  EXPECT_EQ(olv::env_get_paper(), 0);
  EXPECT_EQ(olv::env_get_file_page(), 0);
  olv::env_load_save(1);
  // Blank page digits are not kept as blanks: "1  " is read as 1, 0, 0 and saved as "100".
  EXPECT_EQ(get("OLV.DEV").substr(70, 3), "100");
}

TEST_F(EnvTest, OddDigitsAreKeptButIndexAsZero) {
  put("OLV.DEV", env_file("A", '0', '0', "A:\\", "A:\\", "795", "A:\\", "A:\\", "        "));
  olv::env_load_save(0);
  // The plain getters return the digits as read, while the index functions turn these three into
  // 0. Code that uses a setting to pick a table entry has to go through the index functions.
  EXPECT_EQ(olv::env_get_printer(), 7);
  EXPECT_EQ(olv::env_get_paper(), 9);
  EXPECT_EQ(olv::env_get_file_page(), 5);
  EXPECT_EQ(olv::env_printer_index(), 0);
  EXPECT_EQ(olv::env_paper_index(), 0);
  EXPECT_EQ(olv::env_file_page_index(), 0);
  olv::env_load_save(1);
  EXPECT_EQ(get("OLV.DEV").substr(70, 3), "795");

  // A blank printer digit has no blank rule: it is kept as it is.
  put("OLV.DEV", env_file("A", '0', '0', "A:\\", "A:\\", " 13", "A:\\", "A:\\", "        "));
  olv::env_load_save(0);
  EXPECT_EQ(olv::env_printer_index(), 0);
  // Digits 1 and 3 pass through the index functions unchanged, in contrast to the 9 and 5 above.
  EXPECT_EQ(olv::env_paper_index(), 1);
  EXPECT_EQ(olv::env_file_page_index(), 3);
  olv::env_load_save(1);
  EXPECT_EQ(get("OLV.DEV").substr(70, 3), " 13");
}

TEST_F(EnvTest, ShortFileKeepsTheDefaultsBeyondItsEnd) {
  std::string file = env_file("SHORT", '1', '0', "A:\\DATA", "B:\\WORK", "122", "A:\\OLV",
                              "C:\\TEXT", "K1234567");
  // The work directory starts at offset 40, so 55 bytes hold 15 of its 30. A field that is cut is
  // not taken in part: it keeps its default, as do those behind it.
  put("OLV.DEV", file.substr(0, 55));  // up to the middle of the work directory
  olv::env_load_save(0);
  olv::EnvSettings& env = olv::env_settings();
  EXPECT_STREQ(env.analysis_name, "SHORT   ");
  EXPECT_EQ(env.monochrome, 1);
  EXPECT_EQ(std::string(env.data_dir), pad("A:\\DATA", 30));
  EXPECT_EQ(std::string(env.work_dir), kRootA);
  EXPECT_EQ(olv::env_get_printer(), 0);
  EXPECT_EQ(std::string(env.program_dir), kRootA);

  // Offset 71, the paper digit, now lies inside the file, but the program directory starts at 80
  // and keeps its default.
  put("OLV.DEV", file.substr(0, 80));  // the first line only
  olv::env_load_save(0);
  EXPECT_EQ(olv::env_get_paper(), 2);
  EXPECT_EQ(std::string(env.program_dir), kRootA);
}

// Takes the place of the host's rename call and fails as that would, with -1 and errno set.
int failing_rename(const char*, const char*) {
  errno = EIO;
  return -1;
}

TEST_F(EnvTest, FailedWriteKeepsTheOldFileAndShowsMessage24) {
  const std::string old = env_file("OLDNAME", '0', '0', "A:\\", "A:\\", "000", "A:\\", "A:\\",
                                   "        ");
  put("OLV.DEV", old);
  olv::env_load_save(0);
  std::memcpy(olv::env_settings().analysis_name, "NEWNAME ", 8);
  // Saving depends on a rename, so failing that one call is enough to make the save fail. It is
  // replaced after the load, when the old file is already in place.
  pc98::dos_host_calls().rename = failing_rename;

  // The return value is 0 here as well, so a caller cannot detect a failed save from it; message
  // 24 is the sign.
  EXPECT_EQ(olv::env_load_save(1), 0);
  EXPECT_EQ(get("OLV.DEV"), old);
  EXPECT_EQ(olv::msg_last_code(), 24);
  EXPECT_EQ(olvtest::row(23), " " + utf8(u8"デバイス・ファイルを保存することができません。"));
  EXPECT_STREQ(olv::env_settings().analysis_name, "NEWNAME ");  // memory unchanged
}

TEST_F(EnvTest, ProgramDirectoryPrefix) {
  struct {
    const char* field;
    const char* prefix;
  } cases[] = {
      {"A:\\", "A:\\"},                  // a drive root: no second backslash
      {"B:\\OLV", "B:\\OLV\\"},
      {"C:\\OLV\\BIN", "C:\\OLV\\BIN\\"},
      {"", ""},                          // blank: the current directory
      {"A:\\DIRONE\\DIRTWO\\DIRTHREE\\ABCD", "A:\\DIRONE\\DIRTWO\\DIRTHREE\\ABCD\\"},
  };
  for (const auto& c : cases) {
    std::string field = pad(c.field, 30);
    std::memcpy(olv::env_settings().program_dir, field.data(), 30);
    // The longest case fills all 30 characters of the field. With the added backslash and the
    // terminator that makes 32 bytes, exactly this buffer.
    char buffer[32];
    EXPECT_EQ(olv::env_get_program_dir(buffer), 0);
    EXPECT_STREQ(buffer, c.prefix) << c.field;
  }
}

// The same name is placed in both directories and removed step by step. A hit in the program
// directory gives the full path, one in the current directory the bare name, and no hit gives -1.
TEST_F(EnvTest, FindsProgramsInTheProgramDirectoryFirst) {
  std::memcpy(olv::env_settings().program_dir, pad("A:\\BIN", 30).data(), 30);
  char buffer[olv::kPathMax];
  put_executable("BIN/olv_k");
  put_executable("olv_k");
  EXPECT_EQ(olv::env_find_program(buffer, "olv_k"), 0);
  EXPECT_STREQ(buffer, "A:\\BIN\\olv_k");

  fs::remove(host("BIN/olv_k"));
  EXPECT_EQ(olv::env_find_program(buffer, "olv_k"), 0);
  EXPECT_STREQ(buffer, "olv_k");

  fs::remove(host("olv_k"));
  EXPECT_EQ(olv::env_find_program(buffer, "olv_k"), -1);
}

}  // namespace
