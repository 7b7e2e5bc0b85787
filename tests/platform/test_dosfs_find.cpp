// Directory searches with DOS 8.3 wildcards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/machine.h"
#include "tests/support/temp_drive.h"

namespace fs = std::filesystem;
using namespace pc98;

namespace {

using Names = std::vector<std::string>;

// Sets the modification time of a host file.
void set_mtime(const std::string& path, time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class DosFind : public ::testing::Test {
 protected:
  void SetUp() override {
    mach_use_private();
    dosfs_reset_state();
    dos_host_calls_reset();
    root_ = olvtest::make_temp_dir((fs::temp_directory_path() / "dosfs-find-XXXXXX").string());
    ASSERT_FALSE(root_.empty());
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
    for (const char* name : {"readme", "a1.hen", "AB.HEN", "abc.hen", "b.txt", "longfilename.txt",
                             "a.b.c", "x+y.txt", ".hidden", "x.text", "name.", "data/inner.hen"})
      put(name, name);
  }
  void TearDown() override {
    dosfs_reset_state();
    fs::remove_all(root_);
  }
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  void put(const std::string& rel, const std::string& bytes) {
    olvtest::write_file_making_dirs(host(rel), bytes);
  }
  // Every name a search lists, in order.
  static Names find_all(const char* pattern, unsigned attr) {
    Names out;
    DosFindData f;
    if (dos_find_first(pattern, attr, f) != 0) return out;
    do out.push_back(f.name);
    while (dos_find_next(f) == 0);
    return out;
  }
  std::string root_;
};

TEST_F(DosFind, WildcardsMatchAsDosDoes) {
  struct Case {
    const char* pattern;
    unsigned attr;
    Names expected;
  } cases[] = {
      {"A:\\*.*", kDosAttrDirectory, {"A1.HEN", "AB.HEN", "ABC.HEN", "B.TXT", "DATA", "README"}},
      {"A:\\*.*", 0, {"A1.HEN", "AB.HEN", "ABC.HEN", "B.TXT", "README"}},
      {"A:\\*.HEN", 0, {"A1.HEN", "AB.HEN", "ABC.HEN"}},
      {"A:\\*.hen", 0, {"A1.HEN", "AB.HEN", "ABC.HEN"}},
      {"A:\\A?.*", 0, {"A1.HEN", "AB.HEN"}},
      {"A:\\AB?.HEN", 0, {"AB.HEN", "ABC.HEN"}},  // '?' also matches nothing at the end
      {"A:\\AB*.HEN", 0, {"AB.HEN", "ABC.HEN"}},
      {"A:\\*B.HEN", 0, {"A1.HEN", "AB.HEN", "ABC.HEN"}},  // after '*' nothing counts
      {"A:\\*", kDosAttrDirectory, {"DATA", "README"}},  // "*" is "*.": no extension
      {"A:\\*.", 0, {"README"}},
      {"A:\\????????.???", 0, {"A1.HEN", "AB.HEN", "ABC.HEN", "B.TXT", "README"}},
      {"A:\\?.*", 0, {"B.TXT"}},
      {"A:\\*.T*", 0, {"B.TXT"}},
      {"A:\\readme", 0, {"README"}},
      {"A:\\DATA", 0, {}},
      {"A:\\DATA", kDosAttrDirectory, {"DATA"}},
      {"A:\\DATA\\*.*", kDosAttrDirectory, {".", "..", "INNER.HEN"}},
      {"A:\\DATA\\*.*", 0, {"INNER.HEN"}},
      {"A:\\DATA\\*", kDosAttrDirectory, {".", ".."}},
      {"A:\\DATA\\I*.*", kDosAttrDirectory, {"INNER.HEN"}},
      {"DATA\\*.HEN", 0, {"INNER.HEN"}},
      {"A:*.TXT", 0, {"B.TXT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(find_all(c.pattern, c.attr), c.expected) << c.pattern;
}

TEST_F(DosFind, RelativePatternUsesTheCurrentDirectory) {
  ASSERT_EQ(dos_chdir("A:\\DATA"), 0);
  EXPECT_EQ(find_all("*.*", 0), Names{"INNER.HEN"});
  EXPECT_EQ(find_all("..\\*.*", 0), Names{});  // ".." is no component of a DOS path here
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);
}

TEST_F(DosFind, FoundEntriesCarrySizeAttributeAndDate) {
  put("stamp.dat", std::string(1234, 's'));
  chmod(host("b.txt").c_str(), 0444);
  struct tm when {};
  when.tm_year = 1995 - 1900;
  when.tm_mon = 3 - 1;
  when.tm_mday = 14;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 58;
  when.tm_isdst = -1;
  time_t t = mktime(&when);
  set_mtime(host("stamp.dat"), t);

  DosFindData f;
  ASSERT_EQ(dos_find_first("A:\\STAMP.DAT", 0, f), 0);
  EXPECT_STREQ(f.name, "STAMP.DAT");
  EXPECT_EQ(f.size, 1234u);
  EXPECT_EQ(f.attr, 0x20);
  EXPECT_EQ(f.date, (15 << 9) | (3 << 5) | 14);
  EXPECT_EQ(f.time, (13 << 11) | (45 << 5) | 29);
  dos_find_close(f);

  ASSERT_EQ(dos_find_first("A:\\B.TXT", 0, f), 0);
  EXPECT_EQ(f.attr, 0x21);
  dos_find_close(f);
  ASSERT_EQ(dos_find_first("A:\\DATA", kDosAttrDirectory, f), 0);
  EXPECT_EQ(f.attr, 0x10);
  EXPECT_EQ(f.size, 0u);
  dos_find_close(f);
}

TEST_F(DosFind, NamesDifferingOnlyInCaseAreListedOnce) {
  put("B.TXT", "other");
  EXPECT_EQ(find_all("A:\\B.*", 0), Names{"B.TXT"});
}

TEST_F(DosFind, Failures) {
  DosFindData f;
  EXPECT_EQ(dos_find_first("A:\\*.XYZ", 0, f), -1);
  EXPECT_EQ(dos_last_error(), kDosErrNoMoreFiles);
  EXPECT_EQ(dos_find_first("A:\\NODIR\\*.*", 0, f), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);
  EXPECT_EQ(dos_find_first("A:\\README\\*.*", 0, f), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);
  EXPECT_EQ(dos_find_first("A:\\LONGFILENAME.*", 0, f), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);

  ASSERT_EQ(dos_find_first("A:\\*.HEN", 0, f), 0);
  dos_find_close(f);
  EXPECT_EQ(dos_find_next(f), -1);
  EXPECT_EQ(dos_last_error(), kDosErrNoMoreFiles);
}

TEST_F(DosFind, SearchesAreIndependentAndAbandonedOnesDoNotRunOut) {
  DosFindData hen, txt;
  ASSERT_EQ(dos_find_first("A:\\*.HEN", 0, hen), 0);
  ASSERT_EQ(dos_find_first("A:\\*.TXT", 0, txt), 0);
  EXPECT_STREQ(hen.name, "A1.HEN");
  EXPECT_STREQ(txt.name, "B.TXT");
  ASSERT_EQ(dos_find_next(hen), 0);
  EXPECT_STREQ(hen.name, "AB.HEN");
  EXPECT_EQ(dos_find_next(txt), -1);
  ASSERT_EQ(dos_find_next(hen), 0);
  EXPECT_STREQ(hen.name, "ABC.HEN");
  EXPECT_EQ(dos_find_next(hen), -1);

  // Programs may leave searches unfinished, as DOS keeps no table.
  for (int i = 0; i < 100; ++i) {
    DosFindData dropped;
    ASSERT_EQ(dos_find_first("A:\\*.*", 0, dropped), 0) << i;
  }
  EXPECT_EQ(find_all("A:\\*.HEN", 0), (Names{"A1.HEN", "AB.HEN", "ABC.HEN"}));
}

}  // namespace
