// DOS handles (files, devices, the console) and the buffered streams over
// them, binary and text mode.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_stream.h"
#include "platform/dosfs.h"
#include "platform/lowmem.h"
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

// Host calls that move at most 3 bytes and are interrupted every other time.
int g_calls_made = 0;
long choppy_read(int fd, void* buffer, size_t n) {
  if (++g_calls_made % 2) {
    errno = EINTR;
    return -1;
  }
  return long(::read(fd, buffer, std::min<size_t>(n, 3)));
}
long choppy_write(int fd, const void* buffer, size_t n) {
  if (++g_calls_made % 2) {
    errno = EINTR;
    return -1;
  }
  return long(::write(fd, buffer, std::min<size_t>(n, 3)));
}
long failing_write(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
int failing_close(int fd) {
  ::close(fd);
  errno = EIO;
  return -1;
}

class DosStream : public ::testing::Test {
 protected:
  void SetUp() override {
    mach_use_private();
    dosfs_reset_state();
    dos_host_calls_reset();
    root_ = olvtest::make_temp_dir((fs::temp_directory_path() / "dosfs-stream-XXXXXX").string());
    ASSERT_FALSE(root_.empty());
    setenv("OLV_DRIVE_A", root_.c_str(), 1);
  }
  void TearDown() override {
    dosfs_reset_state();
    dos_host_calls_reset();
    fs::remove_all(root_);
  }
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  void put(const std::string& rel, const std::string& bytes) {
    olvtest::write_file(host(rel), bytes);
  }
  std::string get(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Names names() const {
    Names out;
    for (const auto& e : fs::directory_iterator(root_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The whole of a file read through a stream.
  static std::string slurp(const char* path, const char* mode) {
    DosFile* f = dos_fopen(path, mode);
    if (!f) return "<no file>";
    std::string out;
    char buf[100];
    size_t n;
    while ((n = dos_fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    EXPECT_EQ(dos_feof(f), 1);
    dos_fclose(f);
    return out;
  }
  std::string root_;
};

// ---- Handles ----

TEST_F(DosStream, CreateTruncatesOnlyWhenAsked) {
  struct Case {
    bool truncate;
    const char* after;
  } cases[] = {{false, "xyCDEFGH"}, {true, "xy"}};
  for (const auto& c : cases) {
    put("old.dat", "ABCDEFGH");
    int fd = dos_create("A:\\OLD.DAT", c.truncate);
    ASSERT_GE(fd, 5);
    EXPECT_EQ(dos_write(fd, "xy", 2), 2);
    EXPECT_EQ(dos_close(fd), 0);
    EXPECT_EQ(get("old.dat"), c.after) << c.truncate;
  }
}

TEST_F(DosStream, SeekPositions) {
  put("ten.dat", "0123456789");
  int fd = dos_open("A:\\TEN.DAT", kDosReadWrite);
  ASSERT_GE(fd, 5);
  struct Case {
    int32_t offset;
    int whence;
    int32_t expected;  // -1: refused, position unchanged
  } cases[] = {
      {3, kDosSeekSet, 3},  {-1, kDosSeekSet, -1}, {2, kDosSeekCur, 5},  {-6, kDosSeekCur, -1},
      {-2, kDosSeekEnd, 8}, {-11, kDosSeekEnd, -1}, {5, kDosSeekEnd, 15}, {0, 7, -1},
      {0, kDosSeekSet, 0},
  };
  int32_t pos = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(dos_seek(fd, c.offset, c.whence), c.expected) << c.offset << " " << c.whence;
    if (c.expected >= 0) pos = c.expected;
    EXPECT_EQ(dos_seek(fd, 0, kDosSeekCur), pos);
  }
  EXPECT_EQ(dos_length(fd), 10);
  ASSERT_EQ(dos_seek(fd, 8, kDosSeekSet), 8);
  char buf[8] = {};
  EXPECT_EQ(dos_read(fd, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "89");
  EXPECT_EQ(dos_close(fd), 0);
}

TEST_F(DosStream, WriteOfNoBytesEndsTheFileThere) {
  put("cut.dat", "0123456789");
  int fd = dos_open("A:\\CUT.DAT", kDosWrite);
  ASSERT_GE(fd, 5);
  ASSERT_EQ(dos_seek(fd, 4, kDosSeekSet), 4);
  EXPECT_EQ(dos_write(fd, "", 0), 0);
  EXPECT_EQ(dos_length(fd), 4);
  EXPECT_EQ(dos_close(fd), 0);
  EXPECT_EQ(get("cut.dat"), "0123");
}

TEST_F(DosStream, AccessModesAreEnforced) {
  put("rw.dat", "data");
  put("ro.dat", "data");
  chmod(host("ro.dat").c_str(), 0444);
  char buf[4];
  int fd = dos_open("A:\\RW.DAT", kDosRead);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_write(fd, "x", 1), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_EQ(dos_close(fd), 0);
  fd = dos_open("A:\\RW.DAT", kDosWrite);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_read(fd, buf, 4), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_EQ(dos_close(fd), 0);

  EXPECT_EQ(dos_open("A:\\RO.DAT", kDosWrite), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_EQ(dos_create("A:\\RO.DAT", true), -1);
  EXPECT_EQ(dos_last_error(), kDosErrAccessDenied);
  EXPECT_EQ(get("ro.dat"), "data");
  EXPECT_EQ(dos_open("A:\\RW.DAT", 3), -1);
  EXPECT_EQ(dos_open("A:\\NONE.DAT", kDosRead), -1);
  EXPECT_EQ(dos_last_error(), kDosErrFileNotFound);
  EXPECT_EQ(dos_open("A:\\NODIR\\X.DAT", kDosRead), -1);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);
  EXPECT_EQ(dos_close(44), -1);
  EXPECT_EQ(dos_last_error(), kDosErrBadHandle);
}

TEST_F(DosStream, AtMostFortyFilesAreOpen) {
  put("f.dat", "x");
  std::vector<int> handles;
  for (int i = 0; i < 40; ++i) {
    int fd = dos_open("A:\\F.DAT", kDosRead);
    ASSERT_GE(fd, 5) << i;
    handles.push_back(fd);
  }
  std::vector<int> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(dos_open("A:\\F.DAT", kDosRead), -1);
  EXPECT_EQ(dos_last_error(), kDosErrTooManyOpen);
  EXPECT_EQ(dos_close(handles[7]), 0);
  EXPECT_EQ(dos_open("A:\\F.DAT", kDosRead), handles[7]);
}

TEST_F(DosStream, InterruptedAndShortTransfersAreCompleted) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += char('a' + i % 26);
  dos_host_calls().write = choppy_write;
  dos_host_calls().read = choppy_read;
  int fd = dos_create("A:\\CHOP.DAT", true);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_write(fd, data.data(), unsigned(data.size())), 1000);
  ASSERT_EQ(dos_seek(fd, 0, kDosSeekSet), 0);
  std::string back(1200, '\0');
  EXPECT_EQ(dos_read(fd, back.data(), 1200), 1000);
  back.resize(1000);
  EXPECT_EQ(back, data);
  EXPECT_EQ(dos_close(fd), 0);
  dos_host_calls_reset();
  EXPECT_EQ(get("CHOP.DAT"), data);
}

TEST_F(DosStream, ConsoleHandles) {
  for (int h : {0, 1, 2}) {
    int info = dos_ioctl_info(h);
    EXPECT_EQ(info & 0x80, 0x80) << h;
  }
  EXPECT_EQ(dos_ioctl_info(0) & 0x01, 0x01);
  uint8_t buf[32];
  EXPECT_EQ(dos_ioctl_read(0, buf, sizeof buf), 0);
  const uint8_t fixer[10] = {'F', 'I', 'X', 'E', 'R', ' ', ' ', ' ', 2, 1};
  ASSERT_GE(lowmem_add_device("CON", 0x80D3, fixer, 10), 0);
  ASSERT_EQ(dos_ioctl_read(0, buf, sizeof buf), 10);
  EXPECT_EQ(std::memcmp(buf, fixer, 10), 0);
  EXPECT_EQ(dos_ioctl_read(0, buf, 4), 4);
  EXPECT_EQ(dos_ioctl_info(3), -1);
}

TEST_F(DosStream, DeviceNameOpensTheDeviceBeforeAFile) {
  put("MS$KANJI", "file");
  const uint8_t data[4] = {0x34, 0x12, 0x00, 0xA0};
  ASSERT_GE(lowmem_add_device("MS$KANJI", 0x80C0, data, 4), 0);
  for (const char* path : {"MS$KANJI", "A:\\MS$KANJI", "ms$kanji"}) {
    int fd = dos_open(path, kDosRead);
    ASSERT_GE(fd, 5) << path;
    EXPECT_EQ(dos_ioctl_info(fd), 0x80C0) << path;
    uint8_t buf[32] = {};
    ASSERT_EQ(dos_ioctl_read(fd, buf, sizeof buf), 4) << path;
    EXPECT_EQ(std::memcmp(buf, data, 4), 0) << path;
    EXPECT_EQ(dos_read(fd, buf, sizeof buf), 0) << path;
    EXPECT_EQ(dos_close(fd), 0) << path;
  }
  lowmem_clear_devices();
  int fd = dos_open("MS$KANJI", kDosRead);
  ASSERT_GE(fd, 5);
  EXPECT_EQ(dos_ioctl_info(fd) & 0x80, 0);
  uint8_t buf[8] = {};
  EXPECT_EQ(dos_ioctl_read(fd, buf, sizeof buf), -1);
  EXPECT_EQ(dos_read(fd, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "file");
  EXPECT_EQ(dos_close(fd), 0);
}

TEST_F(DosStream, FileTimeOfAnOpenHandle) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  } cases[] = {
      {1995, 3, 14, 13, 45, 58, (15 << 9) | (3 << 5) | 14, (13 << 11) | (45 << 5) | 29},
      {2024, 12, 31, 23, 59, 59, (44 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {1975, 6, 1, 12, 0, 0, (1 << 5) | 1, 0},  // before 1980: the first DOS day
  };
  put("t.dat", "x");
  for (const auto& c : cases) {
    struct tm when {};
    when.tm_year = c.year - 1900;
    when.tm_mon = c.month - 1;
    when.tm_mday = c.day;
    when.tm_hour = c.hour;
    when.tm_min = c.minute;
    when.tm_sec = c.second;
    when.tm_isdst = -1;
    time_t t = mktime(&when);
    set_mtime(host("t.dat"), t);
    int fd = dos_open("A:\\T.DAT", kDosRead);
    ASSERT_GE(fd, 5);
    uint16_t date = 0, time = 0;
    ASSERT_EQ(dos_get_ftime(fd, date, time), 0);
    EXPECT_EQ(date, c.date) << c.year;
    EXPECT_EQ(time, c.time) << c.year;
    EXPECT_EQ(dos_close(fd), 0);
  }
}

// ---- Streams ----

TEST_F(DosStream, TextModeWritesCrLf) {
  struct Case {
    const char* mode;
    const char* written;
    const char* on_disk;
  } cases[] = {
      {"w", "A\nB\n", "A\r\nB\r\n"}, {"wt", "\n\n", "\r\n\r\n"}, {"w", "A\r\n", "A\r\r\n"},
      {"wb", "A\nB\n", "A\nB\n"},    {"w", "\x1A\n", "\x1A\r\n"},
  };
  for (const auto& c : cases) {
    DosFile* f = dos_fopen("A:\\OUT.TXT", c.mode);
    ASSERT_NE(f, nullptr) << c.mode;
    EXPECT_GE(dos_fputs(c.written, f), 0);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(get("OUT.TXT"), c.on_disk) << c.mode << " " << c.written;
  }
}

TEST_F(DosStream, TextModeReadsLfAndStopsAtCtrlZ) {
  struct Case {
    const char* mode;
    std::string on_disk;
    std::string read;
  } cases[] = {
      {"r", "A\r\nB", "A\nB"},
      {"r", "A\rB", "A\rB"},
      {"r", "A\r\r\nB", "A\r\nB"},
      {"r", "\n\r\n", "\n\n"},
      {"r", "A\r", "A\r"},
      {"r", std::string("AB\x1A" "CD"), "AB"},
      {"rt", "\x1A", ""},
      {"rb", std::string("A\r\n\x1A" "B"), std::string("A\r\n\x1A" "B")},
  };
  for (const auto& c : cases) {
    put("in.txt", c.on_disk);
    EXPECT_EQ(slurp("A:\\IN.TXT", c.mode), c.read) << c.mode << " " << c.on_disk;
  }
}

TEST_F(DosStream, CtrlZStaysTheEnd) {
  put("z.txt", "AB\x1A" "CD");
  DosFile* f = dos_fopen("A:\\Z.TXT", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fgetc(f), 'A');
  EXPECT_EQ(dos_fgetc(f), 'B');
  EXPECT_EQ(dos_fgetc(f), -1);
  EXPECT_EQ(dos_feof(f), 1);
  EXPECT_EQ(dos_fgetc(f), -1);
  EXPECT_EQ(dos_ftell(f), 2);
  EXPECT_EQ(dos_ferror(f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST_F(DosStream, FgetsAcrossBufferBoundaries) {
  // CR LF pairs around the 4 KB marks, and lines longer than a buffer.
  for (size_t pad : {4094u, 4095u, 4096u, 4097u, 8191u, 10000u}) {
    std::string first(pad, 'x');
    put("lines.txt", first + "\r\nYZ\r\n");
    DosFile* f = dos_fopen("A:\\LINES.TXT", "r");
    ASSERT_NE(f, nullptr);
    std::vector<char> line(20000);
    ASSERT_NE(dos_fgets(line.data(), int(line.size()), f), nullptr) << pad;
    EXPECT_EQ(std::string(line.data()), first + "\n") << pad;
    ASSERT_NE(dos_fgets(line.data(), int(line.size()), f), nullptr) << pad;
    EXPECT_STREQ(line.data(), "YZ\n");
    EXPECT_EQ(dos_fgets(line.data(), int(line.size()), f), nullptr);
    EXPECT_EQ(dos_fclose(f), 0);
  }
}

TEST_F(DosStream, FgetsWithASmallBuffer) {
  put("short.txt", "ABCDE\r\nF");
  DosFile* f = dos_fopen("A:\\SHORT.TXT", "r");
  ASSERT_NE(f, nullptr);
  char buf[3];
  const char* expected[] = {"AB", "CD", "E\n", "F"};
  for (const char* e : expected) {
    ASSERT_NE(dos_fgets(buf, sizeof buf, f), nullptr) << e;
    EXPECT_STREQ(buf, e);
  }
  EXPECT_EQ(dos_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST_F(DosStream, TellIsAByteOffsetInTextMode) {
  put("pos.txt", "AB\r\nCD\r\n");
  DosFile* f = dos_fopen("A:\\POS.TXT", "r");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "AB\n");
  long mark = dos_ftell(f);
  EXPECT_EQ(mark, 4);
  ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(dos_ftell(f), 8);
  ASSERT_EQ(dos_fseek(f, mark, kDosSeekSet), 0);
  ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "CD\n");
  ASSERT_EQ(dos_fseek(f, -4, kDosSeekEnd), 0);
  ASSERT_NE(dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "CD\n");
  ASSERT_EQ(dos_fseek(f, -7, kDosSeekCur), 0);
  EXPECT_EQ(dos_fgetc(f), 'B');
  EXPECT_EQ(dos_fclose(f), 0);

  f = dos_fopen("A:\\POS.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_GE(dos_fputs("A\nB", f), 0);
  EXPECT_EQ(dos_ftell(f), 4);
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST_F(DosStream, AppendModes) {
  struct Case {
    const char* mode;
    std::string before;
    std::string after;
  } cases[] = {
      {"a", "AB\x1A", "AB\x1A" "C\r\n"},
      {"a+", "AB\x1A", "ABC\r\n"},  // "a+" in text mode drops the end-of-file mark
      {"ab", "AB\x1A", "AB\x1A" "C\n"},
      {"a+b", "AB\x1A", "AB\x1A" "C\n"},
      {"a", "", "C\r\n"},
  };
  for (const auto& c : cases) {
    put("log.txt", c.before);
    DosFile* f = dos_fopen("A:\\LOG.TXT", c.mode);
    ASSERT_NE(f, nullptr) << c.mode;
    EXPECT_EQ(dos_fseek(f, 0, kDosSeekSet), 0);  // appends go to the end anyway
    EXPECT_GE(dos_fputs("C\n", f), 0);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(get("log.txt"), c.after) << c.mode;
  }
}

TEST_F(DosStream, WriteModeTruncatesKeepingTheHostName) {
  put("olv.dev", "a long old content");
  DosFile* f = dos_fopen("A:\\OLV.DEV", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fprintf(f, "%d-%s\n", 12, "ab"), 6);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(names(), Names{"olv.dev"});
  EXPECT_EQ(get("olv.dev"), "12-ab\r\n");
}

TEST_F(DosStream, LongFormattedOutput) {
  std::string big(10000, 'z');
  DosFile* f = dos_fopen("A:\\BIG.DAT", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fprintf(f, "<%s>", big.c_str()), 10002);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("BIG.DAT"), "<" + big + ">");
}

TEST_F(DosStream, ReadAndWriteOnOneStream) {
  put("rw.dat", "ABCDEF");
  DosFile* f = dos_fopen("A:\\RW.DAT", "r+b");
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  ASSERT_EQ(dos_fread(buf, 1, 2, f), 2u);
  EXPECT_EQ(dos_fwrite("xy", 1, 2, f), 2u);
  ASSERT_EQ(dos_fread(buf, 1, 2, f), 2u);
  EXPECT_EQ(std::string(buf, 2), "EF");
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("rw.dat"), "ABxyEF");
}

TEST_F(DosStream, BinaryTransfersLargerThanTheBuffer) {
  std::string data;
  for (int i = 0; i < 30000; ++i) data += char(i * 7 % 251);
  DosFile* f = dos_fopen("A:\\BIN.DAT", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fwrite(data.data(), 1, 100, f), 100u);
  EXPECT_EQ(dos_fwrite(data.data() + 100, 1, data.size() - 100, f), data.size() - 100);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("BIN.DAT"), data);

  f = dos_fopen("A:\\BIN.DAT", "rb");
  ASSERT_NE(f, nullptr);
  std::string back(data.size(), '\0');
  EXPECT_EQ(dos_fread(back.data(), 1, 10, f), 10u);
  EXPECT_EQ(dos_fread(back.data() + 10, 4, 10000, f), (data.size() - 10) / 4);
  EXPECT_EQ(dos_feof(f), 1);
  EXPECT_EQ(dos_fclose(f), 0);
  back.resize(data.size() - 2);  // the last two bytes were no whole item
  EXPECT_EQ(back, data.substr(0, data.size() - 2));
}

TEST_F(DosStream, CloseReportsAFileThatIsNotWhole) {
  struct Case {
    const char* what;
    long (*write)(int, const void*, size_t);
    int (*close)(int);
    size_t bytes;
  } cases[] = {
      {"buffered write fails at close", failing_write, nullptr, 10},
      {"write beyond the buffer fails", failing_write, nullptr, 10000},
      {"close fails", nullptr, failing_close, 10},
  };
  for (const auto& c : cases) {
    DosFile* f = dos_fopen("A:\\OUT.DAT", "wb");
    ASSERT_NE(f, nullptr) << c.what;
    if (c.write) dos_host_calls().write = c.write;
    if (c.close) dos_host_calls().close = c.close;
    std::string data(c.bytes, 'd');
    dos_fwrite(data.data(), 1, data.size(), f);
    EXPECT_EQ(dos_fclose(f), -1) << c.what;
    dos_host_calls_reset();
  }
}

TEST_F(DosStream, OpenFailures) {
  put("x.txt", "x");
  for (const char* mode : {"", "x", "rw", "rq", "+r"}) EXPECT_EQ(dos_fopen("A:\\X.TXT", mode), nullptr) << mode;
  EXPECT_EQ(dos_fopen("A:\\NONE.TXT", "r"), nullptr);
  EXPECT_EQ(dos_last_error(), kDosErrFileNotFound);
  EXPECT_EQ(dos_fopen("A:\\NODIR\\X.TXT", "w"), nullptr);
  EXPECT_EQ(dos_last_error(), kDosErrPathNotFound);

  DosFile* f = dos_fopen("A:\\X.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fgetc(f), -1);
  EXPECT_EQ(dos_ferror(f), 1);
  EXPECT_EQ(dos_fclose(f), 0);
  f = dos_fopen("A:\\X.TXT", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fputc('y', f), -1);
  EXPECT_EQ(dos_ferror(f), 1);
  EXPECT_EQ(dos_fclose(f), 0);
}

}  // namespace
