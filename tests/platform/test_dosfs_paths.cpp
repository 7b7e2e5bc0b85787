// DOS paths on the host: drives, case-insensitive names, rejected
// components, Shift-JIS names, directories, attributes and critical errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_signal.h"
#include "platform/dosfs.h"
#include "platform/machine.h"
#include "tests/support/temp_drive.h"

namespace fs = std::filesystem;
using namespace pc98;

namespace {

std::vector<int> g_critical;
void record_critical(int code) { g_critical.push_back(code); }

int g_inject_errno = 0;
int failing_open(const char*, int, unsigned) {
  errno = g_inject_errno;
  return -1;
}
long failing_write(int, const void*, size_t) {
  errno = g_inject_errno;
  return -1;
}

class DosPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    mach_use_private();
    dosfs_reset_state();
    dos_host_calls_reset();
    g_critical.clear();
    dos_set_critical_handler(record_critical);
    root_ = olvtest::make_temp_dir((fs::temp_directory_path() / "dosfs-paths-XXXXXX").string());
    ASSERT_FALSE(root_.empty());
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
    for (char d = 'B'; d <= 'Z'; ++d) unsetenv((std::string("OLV_DRIVE_") + d).c_str());
  }
  void TearDown() override {
    dosfs_reset_state();
    dos_host_calls_reset();
    dos_set_critical_handler(nullptr);
    fs::remove_all(root_);
  }
  std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }
  void put(const std::string& rel, const std::string& bytes) {
    olvtest::write_file_making_dirs(host(rel), bytes);
  }
  std::string get(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names(const std::string& rel = "") const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(host(rel))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string root_;
};

using Names = std::vector<std::string>;

TEST_F(DosPaths, ExistingNamesAreFoundWhateverTheirCase) {
  put("data/Sub/olv.dev", "device");
  std::string h;
  for (const char* p : {"A:\\DATA\\SUB\\OLV.DEV", "a:\\data\\sub\\olv.dev", "A:\\Data\\sUB\\Olv.Dev"}) {
    ASSERT_EQ(dos_host_path(p, h), 0) << p;
    EXPECT_EQ(h, host("data/Sub/olv.dev")) << p;
  }
  ASSERT_EQ(dos_host_path("A:\\DATA\\SUB\\NEW.TXT", h), 0);
  EXPECT_EQ(h, host("data/Sub/NEW.TXT"));

  int fd = dos_open("A:\\DATA\\SUB\\OLV.DEV", kDosRead);
  ASSERT_GE(fd, 5);
  char buf[16] = {};
  EXPECT_EQ(dos_read(fd, buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf), "device");
  EXPECT_EQ(dos_close(fd), 0);
}

TEST_F(DosPaths, CreateOfExistingFileKeepsItsHostName) {
  put("olv.dev", "old content");
  int fd = dos_create("A:\\OLV.DEV", true);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_write(fd, "new", 3), 3);
  EXPECT_EQ(dos_close(fd), 0);
  EXPECT_EQ(names(), Names{"olv.dev"});
  EXPECT_EQ(get("olv.dev"), "new");
}

TEST_F(DosPaths, NewNamesKeepTheCallersSpelling) {
  int fd = dos_create("A:\\NewFile.Txt", false);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_close(fd), 0);
  EXPECT_EQ(dos_mkdir("A:\\MyDir"), 0);
  fd = dos_create("A:\\MYDIR\\lower.c", false);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_close(fd), 0);
  EXPECT_EQ(names(), (Names{"MyDir", "NewFile.Txt"}));
  EXPECT_EQ(names("MyDir"), Names{"lower.c"});
}

TEST_F(DosPaths, PathFormsResolveAgainstEachDrivesDirectory) {
  put("a/data/keep", "");
  put("b/work/keep", "");
  setenv("OLV_DRIVE_A", host("a").c_str(), 1);
  setenv("OLV_DRIVE_B", host("b").c_str(), 1);
  ASSERT_EQ(dos_chdir("A:\\DATA"), 0);
  ASSERT_EQ(dos_chdir("B:\\WORK"), 0);
  EXPECT_EQ(dos_get_drive(), 0);  // a chdir on B: leaves the current drive

  struct Case {
    const char* dos;
    const char* rel;
  } cases[] = {
      {"A:\\", "a"},
      {"\\", "a"},
      {"A:\\DATA\\X.WK", "a/data/X.WK"},
      {"A:X.WK", "a/data/X.WK"},
      {"X.WK", "a/data/X.WK"},
      {"\\X.WK", "a/X.WK"},
      {".\\X.WK", "a/data/X.WK"},
      {"A:\\DATA\\.\\X.WK", "a/data/X.WK"},
      {"A:\\ABCDEFGH.IJK", "a/ABCDEFGH.IJK"},
      {"A:NAME.", "a/data/NAME"},
      {"SUB\\Y", "a/data/SUB/Y"},
      {"B:F.DAT", "b/work/F.DAT"},
      {"b:f", "b/work/f"},
      {"B:\\F.DAT", "b/F.DAT"},
  };
  for (const auto& c : cases) {
    std::string h;
    ASSERT_EQ(dos_host_path(c.dos, h), 0) << c.dos;
    EXPECT_EQ(h, host(c.rel)) << c.dos;
  }

  std::string dir;
  ASSERT_EQ(dos_get_cwd(0, dir), 0);
  EXPECT_EQ(dir, "\\DATA");
  ASSERT_EQ(dos_get_cwd(1, dir), 0);
  EXPECT_EQ(dir, "\\WORK");
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir, "\\DATA");

  ASSERT_EQ(dos_set_drive(1), 0);
  std::string h;
  ASSERT_EQ(dos_host_path("F.DAT", h), 0);
  EXPECT_EQ(h, host("b/work/F.DAT"));
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir, "\\WORK");
}

TEST_F(DosPaths, InvalidComponentsAreRejected) {
  put("DATA/X", "");
  const char* bad[] = {
      "A:\\..\\X", "..\\X", "A:\\DATA\\..", "A:\\DATA\\..\\X", "A/B", "A:\\DATA/X",
      "A:\\*.TXT", "A:\\X?.TXT", "A:\\ABCDEFGHI", "A:\\ABCDEFGHI.TXT", "A:\\ABC.DEFG",
      "A:\\A.B.C", "A:\\.X", "A:\\DATA\\\\X", "A:\\A\"B", "A:\\A+B", "A:\\A,B", "A:\\A;B",
      "A:\\A<B", "A:\\A=B", "A:\\A>B", "A:\\A[B", "A:\\A]B", "A:\\A|B", "A:\\A:B",
      "A:\\A B", "A:\\\x01X", "A:\\X\x1F", "A:\\X\x83", "A:\\\x83\x20X", "", "1:\\X",
  };
  for (const char* p : bad) {
    std::string h;
    EXPECT_EQ(dos_host_path(p, h), -1) << p;
    EXPECT_EQ(dos_create(p, false), -1) << p;
    EXPECT_EQ(dos_last_error(), kDosErrPathNotFound) << p;
  }
  EXPECT_EQ(names(), Names{"DATA"});
  EXPECT_EQ(names("DATA"), Names{"X"});
  EXPECT_TRUE(g_critical.empty());
}

TEST_F(DosPaths, WildcardsOnlyInTheLastComponentOfASearch) {
  std::string h;
  EXPECT_EQ(dos_host_path("A:\\DATA\\*.TXT", h, true), 0);
  EXPECT_EQ(h, host("DATA/*.TXT"));
  EXPECT_EQ(dos_host_path("A:\\D?TA\\*.TXT", h, true), -1);
  EXPECT_EQ(dos_host_path("A:\\*\\X.TXT", h, true), -1);
  EXPECT_EQ(dos_host_path("A:\\", h, true), -1);  // a search needs a pattern
  EXPECT_EQ(dos_host_path("A:\\ABCDEFGHI*", h, true), -1);
}

TEST_F(DosPaths, UnmappedDriveIsNotReady) {
  std::string missing = host("gone");
  setenv("OLV_DRIVE_D", missing.c_str(), 1);  // mapped to nothing there
  struct Case {
    const char* what;
    std::function<int()> call;
  } cases[] = {
      {"open", [] { return dos_open("C:\\X", kDosRead); }},
      {"create", [] { return dos_create("C:\\X", true); }},
      {"delete", [] { return dos_delete("C:X"); }},
      {"attr", [] { unsigned a; return dos_get_attr("C:\\X", a); }},
      {"find", [] { DosFindData f; return dos_find_first("C:\\*.*", 0, f); }},
      {"mkdir", [] { return dos_mkdir("C:\\DIR"); }},
      {"chdir", [] { return dos_chdir("C:\\"); }},
      {"missing root", [] { return dos_open("D:\\X", kDosRead); }},
  };
  for (const auto& c : cases) {
    g_critical.clear();
    EXPECT_EQ(c.call(), -1) << c.what;
    EXPECT_EQ(dos_last_error(), kDosErrNotReady) << c.what;
    EXPECT_EQ(g_critical, std::vector<int>{2}) << c.what;
  }
  g_critical.clear();
  EXPECT_EQ(dos_set_drive(2), -1);
  EXPECT_EQ(dos_get_drive(), 0);
  EXPECT_FALSE(dos_drive_ready(2));
  EXPECT_FALSE(dos_drive_ready(3));
  EXPECT_TRUE(dos_drive_ready(0));
  EXPECT_EQ(dos_drive_root(2), "");
  EXPECT_TRUE(g_critical.empty());
}

TEST_F(DosPaths, HostFailuresReportDosErrorsAndCriticalCodes) {
  struct Case {
    int err;
    int dos_error;
    std::vector<int> critical;
  } cases[] = {
      {EROFS, kDosErrWriteProtect, {0}},
      {EIO, kDosErrGeneral, {12}},
      {EACCES, kDosErrAccessDenied, {}},
      {EMFILE, kDosErrTooManyOpen, {}},
  };
  for (const auto& c : cases) {
    g_inject_errno = c.err;
    g_critical.clear();
    dos_host_calls().open = failing_open;
    EXPECT_EQ(dos_create("A:\\NEW.TXT", true), -1) << c.err;
    EXPECT_EQ(dos_last_error(), c.dos_error) << c.err;
    EXPECT_EQ(g_critical, c.critical) << c.err;
    dos_host_calls_reset();

    int fd = dos_create("A:\\NEW.TXT", true);
    ASSERT_GE(fd, 5);
    g_critical.clear();
    dos_host_calls().write = failing_write;
    EXPECT_EQ(dos_write(fd, "abc", 3), -1) << c.err;
    EXPECT_EQ(dos_last_error(), c.dos_error) << c.err;
    EXPECT_EQ(g_critical, c.critical) << c.err;
    dos_host_calls_reset();
    EXPECT_EQ(dos_close(fd), 0);
  }
}

TEST_F(DosPaths, ShiftJisNameWithBackslashTrailByte) {
  // Katakana SO is 83h 5Ch: its trail byte is the backslash.
  const std::string so = "\x83\x5C";
  const std::string so_utf8 = "\xE3\x82\xBD";
  int fd = dos_create(("A:\\" + so + ".TXT").c_str(), false);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_write(fd, "kana", 4), 4);
  EXPECT_EQ(dos_close(fd), 0);
  EXPECT_EQ(get(so_utf8 + ".TXT"), "kana");

  ASSERT_EQ(dos_mkdir(("A:\\" + so).c_str()), 0);
  fd = dos_create(("A:\\" + so + "\\IN.DAT").c_str(), false);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_close(fd), 0);
  EXPECT_EQ(names(so_utf8), Names{"IN.DAT"});

  ASSERT_EQ(dos_chdir(("A:\\" + so).c_str()), 0);
  std::string dir;
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir, "\\" + so);
  EXPECT_TRUE(dos_exists("IN.DAT"));

  DosFindData f;
  ASSERT_EQ(dos_find_first("A:\\*.TXT", 0, f), 0);
  EXPECT_EQ(std::string(f.name), so + ".TXT");
  EXPECT_EQ(dos_find_next(f), -1);
}

TEST_F(DosPaths, UpperCasingLeavesTrailBytesAlone) {
  // 83h 61h (katakana DI) would become 83h 41h (katakana A) if its trail
  // byte were taken for a lower-case letter.
  put("\xE3\x83\x82.txt", "di");
  put("\xE3\x82\xA2.TXT", "a");
  DosFindData f;
  ASSERT_EQ(dos_find_first("A:\\*.TXT", 0, f), 0);
  std::vector<std::string> found{f.name};
  while (dos_find_next(f) == 0) found.push_back(f.name);
  EXPECT_EQ(found, (Names{"\x83\x41.TXT", "\x83\x61.TXT"}));

  int fd = dos_open("A:\\\x83\x61.txt", kDosRead);
  ASSERT_GE(fd, 5);
  char buf[4] = {};
  EXPECT_EQ(dos_read(fd, buf, 3), 2);
  EXPECT_EQ(std::string(buf), "di");
  EXPECT_EQ(dos_close(fd), 0);
}

TEST_F(DosPaths, Directories) {
  std::string dir;
  EXPECT_EQ(dos_mkdir("A:\\WORK"), 0);
  EXPECT_TRUE(fs::is_directory(host("WORK")));
  EXPECT_EQ(dos_mkdir("A:\\work"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_EQ(dos_mkdir("A:\\NO\\SUB"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);

  EXPECT_EQ(dos_chdir("A:\\NOPE"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir, "\\");

  EXPECT_EQ(dos_chdir("work"), 0);
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir, "\\WORK");
  EXPECT_EQ(dos_mkdir("Sub"), 0);
  EXPECT_TRUE(fs::is_directory(host("WORK/Sub")));
  EXPECT_EQ(dos_chdir("sub"), 0);
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir, "\\WORK\\SUB");

  put("WORK/Sub/file.txt", "x");
  EXPECT_EQ(dos_chdir("FILE.TXT"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);

  EXPECT_EQ(dos_rmdir("A:\\WORK\\SUB"), -1);  // the current directory
  EXPECT_EQ(dos_chdir("A:\\"), 0);
  EXPECT_EQ(dos_rmdir("A:\\WORK\\SUB"), -1);  // not empty
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  fs::remove(host("WORK/Sub/file.txt"));
  EXPECT_EQ(dos_rmdir("A:\\WORK\\SUB"), 0);
  EXPECT_FALSE(fs::exists(host("WORK/Sub")));
  EXPECT_EQ(dos_rmdir("A:\\WORK\\SUB"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);
}

TEST_F(DosPaths, CurrentDirectoryIsAtMost67Characters) {
  std::string path = "A:";
  for (int level = 0; level < 7; ++level) {  // 7 x "\ABCDEFGH" = 63 characters
    path += "\\ABCDEFGH";
    ASSERT_EQ(dos_mkdir(path.c_str()), 0);
  }
  EXPECT_EQ(dos_chdir(path.c_str()), 0);
  path += "\\ABCDEFGH";  // 72 characters
  ASSERT_EQ(dos_mkdir(path.c_str()), 0);
  EXPECT_EQ(dos_chdir(path.c_str()), -1);
  std::string dir;
  ASSERT_EQ(dos_get_cwd(-1, dir), 0);
  EXPECT_EQ(dir.size(), 63u);
}

TEST_F(DosPaths, Attributes) {
  put("file.txt", "x");
  put("ro.txt", "x");
  put("data/x", "");
  chmod(host("ro.txt").c_str(), 0444);
  struct Case {
    const char* path;
    int rc;
    unsigned attr_or_error;
  } cases[] = {
      {"A:\\FILE.TXT", 0, 0x20}, {"A:\\RO.TXT", 0, 0x21},         {"A:\\DATA", 0, 0x10},
      {"A:\\", 0, 0x10},         {"A:\\NONE.TXT", -1, 2},          {"A:\\NODIR\\X", -1, 3},
      {"A:\\FILE.TXT\\X", -1, 3},
  };
  for (const auto& c : cases) {
    unsigned attr = 0xFFFF;
    ASSERT_EQ(dos_get_attr(c.path, attr), c.rc) << c.path;
    if (c.rc == 0) {
      EXPECT_EQ(attr, c.attr_or_error) << c.path;
      EXPECT_TRUE(dos_exists(c.path)) << c.path;
    } else {
      EXPECT_EQ(unsigned(dos_last_error()), c.attr_or_error) << c.path;
      EXPECT_FALSE(dos_exists(c.path)) << c.path;
    }
  }
}

TEST_F(DosPaths, DeleteAndRename) {
  put("olv.dev", "x");
  put("ro.txt", "x");
  put("data/keep", "");
  chmod(host("ro.txt").c_str(), 0444);

  EXPECT_EQ(dos_delete("A:\\NONE.TXT"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrFileNotFound);
  EXPECT_EQ(dos_delete("A:\\DATA"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_EQ(dos_delete("A:\\RO.TXT"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_TRUE(fs::exists(host("ro.txt")));

  EXPECT_EQ(dos_rename("A:\\OLV.DEV", "A:\\RO.TXT"), -1);  // the target exists
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  setenv("OLV_DRIVE_B", host("data").c_str(), 1);
  EXPECT_EQ(dos_rename("A:\\OLV.DEV", "B:\\OLV.DEV"), -1);
  EXPECT_EQ(dos_last_error(), 17);  // not the same device
  EXPECT_EQ(dos_rename("A:\\OLV.DEV", "A:\\DATA\\New.Dev"), 0);
  EXPECT_EQ(names("data"), (Names{"New.Dev", "keep"}));
  EXPECT_EQ(dos_rename("A:\\OLV.DEV", "A:\\X.DEV"), -1);
  EXPECT_EQ(dos_last_error(), kDosErrFileNotFound);

  EXPECT_EQ(dos_delete("A:\\DATA\\NEW.DEV"), 0);
  EXPECT_EQ(names("data"), Names{"keep"});
}

TEST_F(DosPaths, DriveOfHostDirectory) {
  put("data/sub/x", "");
  put("longdirname/inner/x", "");
  put("a.b.c/x", "");
  std::string real = fs::canonical(root_).string();
  struct Case {
    const char* rel;
    int rc;
    int drive;
    const char* dir;
  } cases[] = {
      {"", 0, 0, "\\"},
      {"data/sub", 0, 0, "\\DATA\\SUB"},
      {"longdirname/inner", -1, 0, ""},  // not an 8.3 name on A:
      {"a.b.c", -1, 0, ""},
  };
  for (const auto& c : cases) {
    int drive = -1;
    std::string dir;
    EXPECT_EQ(dos_drive_of_host(real + (*c.rel ? "/" : "") + c.rel, drive, dir), c.rc) << c.rel;
    if (c.rc == 0) {
      EXPECT_EQ(drive, c.drive) << c.rel;
      EXPECT_EQ(dir, c.dir) << c.rel;
    }
  }
  int drive = -1;
  std::string dir;
  EXPECT_EQ(dos_drive_of_host("/", drive, dir), -1);

  // The deepest mapping holding the directory names it.
  setenv("OLV_DRIVE_C", host("longdirname").c_str(), 1);
  setenv("OLV_DRIVE_B", host("data").c_str(), 1);
  ASSERT_EQ(dos_drive_of_host(host("longdirname/inner"), drive, dir), 0);
  EXPECT_EQ(drive, 2);
  EXPECT_EQ(dir, "\\INNER");
  ASSERT_EQ(dos_drive_of_host(host("data/sub"), drive, dir), 0);
  EXPECT_EQ(drive, 1);
  EXPECT_EQ(dir, "\\SUB");
}

TEST_F(DosPaths, DriveADefaultsToTheStartingDirectory) {
  unsetenv("OLV_DRIVE_A");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(dos_drive_root(0), cwd);
  const char* inherited = getenv("OLV_DRIVE_A");
  ASSERT_NE(inherited, nullptr);
  EXPECT_STREQ(inherited, cwd);
}

TEST_F(DosPaths, DateWeekdayAgreesWithTheDate) {
  DosDate d;
  dos_get_date(d);
  ASSERT_GE(d.year, 1980);
  ASSERT_GE(d.month, 1);
  ASSERT_LE(d.month, 12);
  ASSERT_GE(d.day, 1);
  ASSERT_LE(d.day, 31);
  // Sakamoto's day of the week, 0 = Sunday.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = d.year - (d.month < 3 ? 1 : 0);
  int weekday = (y + y / 4 - y / 100 + y / 400 + t[d.month - 1] + d.day) % 7;
  EXPECT_EQ(d.weekday, weekday);
  DosTime tm;
  dos_get_time(tm);
  EXPECT_LT(tm.hour, 24);
  EXPECT_LT(tm.minute, 60);
  EXPECT_LT(tm.second, 61);
  EXPECT_LT(tm.hundredths, 100);
}

}  // namespace
