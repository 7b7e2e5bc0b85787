// NAME.ANA: record layouts, the validating reader, writing, copying and
// deleting settings, and the renumbering of variable numbers.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/anaset.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

const char* const kPath = "A:\\SAMPLE1.ANA";

template <size_t N>
std::string B(const char (&s)[N]) { return std::string(s, N - 1); }
std::string zeros(size_t n) { return std::string(n, '\0'); }
std::string blanks(size_t n) { return std::string(n, ' '); }
// A header: count, second word, then the rest of the record.
std::string header(const char* four, char tail = '\0') {
  return std::string(four, 4) + std::string(508, tail);
}

// Title "相関 TEST": 91 8A 8A D6 in Shift-JIS.
const std::string kTitle1 = B("\x91\x8A\x8A\xD6") + " TEST" + blanks(21);
const std::string kTitle2 = "REGRESSION" + blanks(20);

// Correlation over variables 2, 4 and 7.
const std::string kList = B("\x01\x00") + kTitle1 + B("\x03\x00") +
                          B("\x02\x00" "\x04\x00" "\x07\x00") + zeros(74) + zeros(398);
// Multiple regression: explanatory 1 and 3, objective 5, decimals 2 and 4,
// stepwise, FIN 4.0 (40800000h), FOUT 3.0 (40400000h).
const std::string kMultiple = B("\x02\x00") + kTitle2 + B("\x02\x00") + B("\x01\x00" "\x03\x00") +
                              zeros(56) + B("\x05\x00" "\x02\x00" "\x04\x00" "\x02\x00") +
                              B("\x00\x00\x80\x40") + B("\x00\x00\x40\x40") + zeros(402);
// Simple regression: X 6, Y 1, decimals 3 and 5.
const std::string kSimple = B("\x03\x00") + kTitle2 + B("\x06\x00" "\x01\x00" "\x03\x00" "\x05\x00") +
                            zeros(472);
// Principal components over 1, 2, 3: covariances, 3 decimals, 4 axes, 80%.
const std::string kComponent = B("\x05\x00") + kTitle1 + B("\x03\x00") +
                               B("\x01\x00" "\x02\x00" "\x03\x00") + zeros(54) +
                               B("\x02\x00" "\x03\x00" "\x04\x00" "\x50\x00") + zeros(410);

void set_title(olv::AnalysisSetting& s, const std::string& title) {
  std::memcpy(s.title, title.data(), 30);
}

olv::AnalysisSetting list_setting(int method, std::vector<int16_t> vars) {
  olv::AnalysisSetting s;
  s.method = int16_t(method);
  set_title(s, kTitle1);
  s.list.n = int16_t(vars.size());
  for (size_t i = 0; i < vars.size(); ++i) s.list.variables[i] = vars[i];
  return s;
}

olv::AnalysisSetting multiple_setting(std::vector<int16_t> vars, int objective) {
  olv::AnalysisSetting s;
  s.method = olv::kMethodMultipleRegression;
  set_title(s, kTitle2);
  s.multiple.n = int16_t(vars.size());
  for (size_t i = 0; i < vars.size(); ++i) s.multiple.explanatory[i] = vars[i];
  s.multiple.objective = int16_t(objective);
  s.multiple.selection = 2;
  s.multiple.fin = 4.0f;
  s.multiple.fout = 3.0f;
  return s;
}

olv::AnalysisSetting simple_setting(int x, int y) {
  olv::AnalysisSetting s;
  s.method = olv::kMethodSimpleRegression;
  set_title(s, kTitle2);
  s.simple.x = int16_t(x);
  s.simple.y = int16_t(y);
  s.simple.fitted_decimals = 3;
  s.simple.residual_decimals = 5;
  return s;
}

olv::AnalysisSetting component_setting(std::vector<int16_t> vars) {
  olv::AnalysisSetting s;
  s.method = olv::kMethodPrincipalComponents;
  set_title(s, kTitle1);
  s.component.n = int16_t(vars.size());
  for (size_t i = 0; i < vars.size(); ++i) s.component.variables[i] = vars[i];
  s.component.matrix = 2;
  s.component.score_decimals = 3;
  s.component.max_axes = 4;
  s.component.cumulative = 80;
  return s;
}

std::string encode(const olv::AnalysisSetting& s) {
  std::string bytes(512, '\0');
  EXPECT_EQ(olv::anaset_encode_setting(s, reinterpret_cast<unsigned char*>(bytes.data())), 0);
  return bytes;
}

olv::AnalysisSetting decode(const std::string& bytes, int method = 0) {
  olv::AnalysisSetting s;
  olv::anaset_decode_setting(reinterpret_cast<const unsigned char*>(bytes.data()), method, s);
  return s;
}

int failing_read_open(const char* path, int flags, unsigned mode) {
  if ((flags & O_ACCMODE) == O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

int failing_rename(const char*, const char*) {
  errno = EIO;
  return -1;
}

class AnasetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-ana-XXXXXX");
    ASSERT_FALSE(root_.empty());
    olvtest::start("");
    olvtest::map_fresh_drive_a(root_);
    olv::env_reset();
    std::memcpy(olv::env_settings().analysis_name, "SAMPLE1 ", 8);
  }
  void TearDown() override {
    olvtest::drop_drive(root_);
  }
  void put(const std::string& bytes) const {
    olvtest::write_file(root_ + "/SAMPLE1.ANA", bytes);
  }
  std::string get() const {
    return olvtest::read_file(root_ + "/SAMPLE1.ANA");
  }
  bool present() const { return fs::exists(root_ + "/SAMPLE1.ANA"); }

  std::string root_;
};

TEST(AnasetRecord, BodiesByteForByte) {
  struct Case {
    const char* what;
    olv::AnalysisSetting setting;
    const std::string* bytes;
  } cases[] = {
      {"correlation", list_setting(1, {2, 4, 7}), &kList},
      {"multiple regression", multiple_setting({1, 3}, 5), &kMultiple},
      {"simple regression", simple_setting(6, 1), &kSimple},
      {"principal components", component_setting({1, 2, 3}), &kComponent},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.bytes->size(), 512u) << c.what;
    EXPECT_EQ(encode(c.setting), *c.bytes) << c.what;
    EXPECT_EQ(encode(decode(*c.bytes)), *c.bytes) << c.what;
  }
  // Basic statistics has the body of the correlation matrix.
  std::string statistics = kList;
  statistics[0] = 4;
  EXPECT_EQ(encode(list_setting(4, {2, 4, 7})), statistics);
  const olv::AnalysisSetting m = decode(kMultiple);
  EXPECT_EQ(m.multiple.objective, 5);
  EXPECT_EQ(m.multiple.fin, 4.0f);
  EXPECT_EQ(m.multiple.fout, 3.0f);
  EXPECT_EQ(decode(kSimple).simple.residual_decimals, 5);
  EXPECT_EQ(decode(kComponent).component.cumulative, 80);
}

TEST_F(AnasetTest, ReaderTakesTheBodyOfTheMethodAsked) {
  put(header("\x02\x00" "\x00\x00") + kList + kSimple);
  olv::AnalysisSetting s;
  int message = -1;
  ASSERT_EQ(olv::anaset_read_setting(kPath, 1, 0, 7, s, message), 0);
  EXPECT_EQ(s.method, 1);
  EXPECT_EQ(std::string(s.title, 30), kTitle1);
  EXPECT_EQ(s.list.n, 3);
  EXPECT_EQ(s.list.variables[2], 7);
  // An analysis program reads the body of its own method.
  ASSERT_EQ(olv::anaset_read_setting(kPath, 2, 3, 6, s, message), 0);
  EXPECT_EQ(s.simple.x, 6);
  EXPECT_EQ(s.simple.y, 1);
  int method = -1;
  char title[30];
  ASSERT_EQ(olv::anaset_read_entry(kPath, 2, method, title, message), 0);
  EXPECT_EQ(method, 3);
  EXPECT_EQ(std::string(title, 30), kTitle2);
  olv::AnalysisSettingsHeader h;
  int records = -1;
  ASSERT_EQ(olv::anaset_read_header(kPath, h, records, message), 0);
  EXPECT_EQ(h.count, 2);
  EXPECT_EQ(records, 2);
}

TEST_F(AnasetTest, StoredZerosReadAsTheDefaults) {
  std::string zeroed = kMultiple;
  zeroed[100] = 0;                                   // selection 0
  std::memset(zeroed.data() + 102, 0, 8);            // FIN = FOUT = 0.0
  std::string fin_only = kMultiple;
  std::memset(fin_only.data() + 102, 0, 4);          // FIN 0.0, FOUT 3.0
  put(header("\x02\x00" "\x00\x00") + zeroed + fin_only);
  olv::AnalysisSetting s;
  int message = -1;
  ASSERT_EQ(olv::anaset_read_setting(kPath, 1, 2, 5, s, message), 0);
  EXPECT_EQ(s.multiple.selection, 1);
  EXPECT_EQ(s.multiple.fin, 2.0f);
  EXPECT_EQ(s.multiple.fout, 2.0f);
  ASSERT_EQ(olv::anaset_read_setting(kPath, 2, 2, 5, s, message), 0);
  EXPECT_EQ(s.multiple.selection, 2);
  EXPECT_EQ(s.multiple.fin, 0.0f);
  EXPECT_EQ(s.multiple.fout, 3.0f);
}

TEST_F(AnasetTest, BeyondTheFileReadsAsAnEmptyBody) {
  // Record 2 is cut after its title and n: its slots read as zeros.
  put(header("\x03\x00" "\x00\x00") + kList + kList.substr(0, 34));
  olv::AnalysisSetting s;
  int message = -1;
  ASSERT_EQ(olv::anaset_read_setting(kPath, 2, 1, 7, s, message), 0);
  EXPECT_EQ(s.list.n, 3);
  EXPECT_EQ(s.list.variables[0], 0);
  ASSERT_EQ(olv::anaset_read_setting(kPath, 9, 1, 7, s, message), 0);
  EXPECT_EQ(s.method, 0);
  EXPECT_EQ(s.list.n, 0);
  EXPECT_EQ(std::string(s.title, 30), zeros(30));
  ASSERT_EQ(olv::anaset_read_setting(kPath, 9, 2, 7, s, message), 0);
  EXPECT_EQ(s.multiple.n, 0);
  EXPECT_EQ(s.multiple.objective, 0);
  EXPECT_EQ(s.multiple.selection, 1);
  EXPECT_EQ(s.multiple.fin, 2.0f);
  EXPECT_EQ(olv::anaset_read_setting(kPath, 9, 0, 7, s, message), -1);
  EXPECT_EQ(message, 503);
  int method = -1;
  char title[30];
  ASSERT_EQ(olv::anaset_read_entry(kPath, 9, method, title, message), 0);
  EXPECT_EQ(method, 0);
  EXPECT_EQ(olv::anaset_read_setting(kPath, 0, 1, 7, s, message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(olv::anaset_read_setting("A:\\NONE.ANA", 1, 1, 7, s, message), -1);
  EXPECT_EQ(message, 2);
}

// Counts and variable numbers refused for a data set of ten variables.
TEST_F(AnasetTest, RefusedSettings) {
  struct Case {
    const char* what;
    olv::AnalysisSetting setting;
    int message;
  } cases[] = {
      {"41 variables", [] { auto s = list_setting(1, {1, 2}); s.list.n = 41; return s; }(), 529},
      {"negative n", [] { auto s = list_setting(4, {1, 2}); s.list.n = -1; return s; }(), 529},
      {"variable 11", list_setting(1, {1, 11}), 529},
      {"variable -1", list_setting(4, {-1, 2}), 529},
      {"31 explanatory", [] { auto s = multiple_setting({1}, 2); s.multiple.n = 31; return s; }(), 529},
      {"explanatory 11", multiple_setting({1, 11}, 2), 529},
      {"objective 11", multiple_setting({1}, 11), 529},
      {"objective -1", multiple_setting({1}, -1), 529},
      {"X 11", simple_setting(11, 1), 529},
      {"Y -2", simple_setting(1, -2), 529},
      {"31 components", [] { auto s = component_setting({1}); s.component.n = 31; return s; }(), 529},
      {"component 11", component_setting({1, 2, 11}), 529},
      {"method 6", [] { auto s = list_setting(1, {1, 2}); s.method = 6; return s; }(), 503},
  };
  for (const Case& c : cases) {
    std::string record(512, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(record.data());
    olv::AnalysisSetting shape = c.setting;
    if (shape.method == 6) shape.method = 1;
    olv::anaset_encode_setting(shape, bytes);
    record[0] = char(c.setting.method);
    put(header("\x01\x00" "\x00\x00") + record);
    olv::AnalysisSetting s;
    int message = -1;
    EXPECT_EQ(olv::anaset_read_setting(kPath, 1, 0, 10, s, message), -1) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(s.list.n, 0) << c.what;  // nothing of a refused setting is handed out
  }
  // Variable 10 of ten and an empty slot are sound.
  put(header("\x01\x00" "\x00\x00") + encode(list_setting(1, {10, 0, 3})));
  olv::AnalysisSetting s;
  int message = -1;
  EXPECT_EQ(olv::anaset_read_setting(kPath, 1, 0, 10, s, message), 0);
}

TEST_F(AnasetTest, FirstSettingCreatesTheFile) {
  int message = -1;
  EXPECT_EQ(olv::anaset_write_setting(kPath, 0, list_setting(1, {2, 4, 7}), message), 1);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(get(), header("\x01\x00" "\x00\x00") + kList);
}

TEST_F(AnasetTest, NewSettingGoesToTheEndAndRewritesStay) {
  // The second header word and the rest of the header are kept as they are.
  put(header("\x02\x00" "\x07\x00", 'x') + kList + kSimple);
  int message = -1;
  EXPECT_EQ(olv::anaset_write_setting(kPath, 0, multiple_setting({1, 3}, 5), message), 3);
  EXPECT_EQ(get(), header("\x03\x00" "\x07\x00", 'x') + kList + kSimple + kMultiple);
  EXPECT_EQ(olv::anaset_write_setting(kPath, 3, component_setting({1, 2, 3}), message), 3);
  EXPECT_EQ(get(), header("\x03\x00" "\x07\x00", 'x') + kList + kSimple + kComponent);
}

TEST_F(AnasetTest, WritesRefused) {
  const std::string old = header("\x01\x00" "\x00\x00") + kList;
  struct Case {
    const char* what;
    int number;
    olv::AnalysisSetting setting;
    int message;
  } cases[] = {
      {"beyond the file", 2, list_setting(1, {1, 2}), 2},
      {"negative number", -1, list_setting(1, {1, 2}), 2},
      {"method 0", 0, [] { auto s = list_setting(1, {1, 2}); s.method = 0; return s; }(), 503},
      {"41 variables", 1, [] { auto s = list_setting(1, {1, 2}); s.list.n = 41; return s; }(), 529},
      {"negative variable", 0, simple_setting(-1, 2), 529},
  };
  for (const Case& c : cases) {
    put(old);
    int message = -1;
    EXPECT_EQ(olv::anaset_write_setting(kPath, c.number, c.setting, message), -1) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(get(), old) << c.what;
  }
  fs::remove(root_ + "/SAMPLE1.ANA");
  int message = -1;
  EXPECT_EQ(olv::anaset_write_setting(kPath, 1, list_setting(1, {1, 2}), message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_FALSE(present());
}

TEST_F(AnasetTest, UnopenableFileIsNotCreatedOver) {
  const std::string old = header("\x01\x00" "\x00\x00") + kList;
  put(old);
  pc98::dos_host_calls().open = failing_read_open;
  int message = -1;
  EXPECT_EQ(olv::anaset_write_setting(kPath, 0, list_setting(1, {1, 2}), message), -1);
  EXPECT_EQ(message, 2);
  int damaged = -1;
  EXPECT_EQ(olv::anaset_renumber_file(kPath, {0, 1, 0, 2, 3, 4}, damaged, message), -1);
  EXPECT_EQ(message, 2);
  pc98::dos_host_calls_reset();
  EXPECT_EQ(get(), old);
}

TEST_F(AnasetTest, CopyAppendsAnIdenticalSetting) {
  put(header("\x03\x00" "\x07\x00") + kList + kMultiple + kSimple);
  int message = -1;
  EXPECT_EQ(olv::anaset_copy_setting(kPath, 2, message), 4);
  EXPECT_EQ(get(), header("\x04\x00" "\x07\x00") + kList + kMultiple + kSimple + kMultiple);
  const std::string now = get();
  EXPECT_EQ(olv::anaset_copy_setting(kPath, 5, message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(olv::anaset_copy_setting(kPath, 0, message), -1);
  EXPECT_EQ(get(), now);
}

TEST_F(AnasetTest, DeleteClosesUp) {
  put(header("\x03\x00" "\x07\x00") + kList + kMultiple + kSimple);
  int message = -1;
  EXPECT_EQ(olv::anaset_delete_setting(kPath, 4, message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(olv::anaset_delete_setting(kPath, 2, message), 2);
  EXPECT_EQ(get(), header("\x02\x00" "\x07\x00") + kList + kSimple);
  EXPECT_EQ(olv::anaset_delete_setting(kPath, 1, message), 1);
  EXPECT_EQ(get(), header("\x01\x00" "\x07\x00") + kSimple);
  EXPECT_EQ(olv::anaset_delete_setting(kPath, 1, message), 0);
  EXPECT_EQ(message, 0);
  EXPECT_FALSE(present());
}

TEST_F(AnasetTest, FailedReplaceKeepsTheOldFile) {
  const std::string old = header("\x02\x00" "\x00\x00") + kList + kMultiple;
  put(old);
  pc98::dos_host_calls().rename = failing_rename;
  int message = -1, damaged = -1;
  EXPECT_EQ(olv::anaset_write_setting(kPath, 0, list_setting(1, {1, 2}), message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(olv::anaset_write_setting(kPath, 1, list_setting(1, {1, 2}), message), -1);
  EXPECT_EQ(olv::anaset_copy_setting(kPath, 1, message), -1);
  EXPECT_EQ(olv::anaset_delete_setting(kPath, 1, message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(olv::anaset_renumber_file(kPath, {0, 1, 0, 2, 3, 4}, damaged, message), -1);
  EXPECT_EQ(message, 2);
  pc98::dos_host_calls_reset();
  EXPECT_EQ(get(), old);
}

// Maps of five old variables: a variable inserted before 2, variable 2
// deleted, variable 5 moved before 1.
const std::vector<int> kInsert = {0, 1, 3, 4, 5, 6};
const std::vector<int> kDelete2 = {0, 1, 0, 2, 3, 4};
const std::vector<int> kMove5 = {0, 2, 3, 4, 5, 1};

TEST(AnasetRenumber, EveryMethod) {
  struct Case {
    const char* what;
    const std::vector<int>* map;
    olv::AnalysisSetting before;
    olv::AnalysisSetting after;
    int changed;
  } cases[] = {
      {"correlation, delete", &kDelete2, list_setting(1, {2, 4}), list_setting(1, {3}), 1},
      {"correlation, insert", &kInsert, list_setting(1, {1, 5}), list_setting(1, {1, 6}), 1},
      {"correlation, unchanged", &kDelete2, list_setting(1, {1}), list_setting(1, {1}), 0},
      {"correlation, empty slot stays", &kDelete2, list_setting(1, {0, 2, 3}),
       list_setting(1, {0, 2}), 1},
      {"statistics, move", &kMove5, list_setting(4, {5, 1, 3}), list_setting(4, {1, 2, 4}), 1},
      {"statistics, delete", &kDelete2, list_setting(4, {2}), list_setting(4, {}), 1},
      {"multiple, delete", &kDelete2, multiple_setting({1, 2, 3}, 4), multiple_setting({1, 2}, 3), 1},
      {"multiple, objective deleted", &kDelete2, multiple_setting({5}, 2), multiple_setting({4}, 0), 1},
      {"multiple, move", &kMove5, multiple_setting({4, 5}, 1), multiple_setting({5, 1}, 2), 1},
      {"simple, move", &kMove5, simple_setting(5, 1), simple_setting(1, 2), 1},
      {"simple, delete", &kDelete2, simple_setting(2, 3), simple_setting(0, 2), 1},
      {"simple, insert", &kInsert, simple_setting(1, 2), simple_setting(1, 3), 1},
      {"components, delete", &kDelete2, component_setting({2, 3, 4, 5}), component_setting({2, 3, 4}), 1},
      {"components, move", &kMove5, component_setting({1, 5}), component_setting({2, 1}), 1},
  };
  for (const Case& c : cases) {
    olv::AnalysisSetting s = c.before;
    int changed = -1, message = -1;
    ASSERT_EQ(olv::anaset_renumber_setting(s, *c.map, changed, message), 0) << c.what;
    EXPECT_EQ(encode(s), encode(c.after)) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
  }
}

TEST(AnasetRenumber, RefusedSettingIsLeftAlone) {
  olv::AnalysisSetting s = simple_setting(6, 1);  // X beyond the five variables
  int changed = -1, message = -1;
  EXPECT_EQ(olv::anaset_renumber_setting(s, kDelete2, changed, message), -1);
  EXPECT_EQ(message, 529);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(encode(s), kSimple);
}

TEST_F(AnasetTest, RenumberFile) {
  // 1: correlation over 2 and 4; 2: simple regression X 6 (beyond the five
  // variables); 3: an unknown method; 4: components over 1, 2, 3.
  std::string corr = kList;
  corr[32] = 2;
  corr[34] = 2, corr[36] = 4, corr[38] = 0;
  std::string unknown = kList;
  unknown[0] = 9;
  put(header("\x04\x00" "\x00\x00") + corr + kSimple + unknown + kComponent);
  int damaged = -1, message = -1;
  ASSERT_EQ(olv::anaset_renumber_file(kPath, kDelete2, damaged, message), 0);
  EXPECT_EQ(damaged, 2);
  EXPECT_EQ(message, 529);
  const std::string e1 = B("\x01\x00") + kTitle1 + B("\x01\x00") + B("\x03\x00") + zeros(78) +
                         zeros(398);
  const std::string e4 = B("\x05\x00") + kTitle1 + B("\x02\x00") + B("\x01\x00" "\x02\x00") +
                         zeros(56) + B("\x02\x00" "\x03\x00" "\x04\x00" "\x50\x00") + zeros(410);
  EXPECT_EQ(get(), header("\x04\x00" "\x00\x00") + e1 + kSimple + unknown + e4);

  // A missing file is no failure.
  fs::remove(root_ + "/SAMPLE1.ANA");
  EXPECT_EQ(olv::anaset_renumber_file(kPath, kDelete2, damaged, message), 0);
  EXPECT_EQ(damaged, 0);
  EXPECT_FALSE(present());
}

}  // namespace
