// NAME.HEN: the validating reader, the writers and the variable readers of
// the current analysis.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/datafiles.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

const std::string kCrlf = "\r\n";
std::string blanks(size_t n) { return std::string(n, ' '); }

// The 80-byte file of a data set without variables and samples.
const std::string kEmptySet = "    0    0" + blanks(28) + kCrlf + blanks(38) + kCrlf;

// Three variables and 12 samples.  Headings: 身長 = 90 67 92 B7, 体重 = 91 CC 8F 64.
const std::string kLine0 = "    3   12" + blanks(28) + kCrlf;
const std::string kLine1 = "BODY DATA" + blanks(29) + kCrlf;
// Name 8, blank, type 1, two blanks, heading 16, digits 2, decimals 2 and six blanks make 38
// columns. The heading is two double-byte characters, 4 bytes, and 12 blanks.
const std::string kVar1 = "HEIGHT  " " R  " "\x90\x67\x92\xB7" + blanks(12) + "12" " 2" + blanks(6) + kCrlf;
// An integer variable leaves its decimals blank, and the reader must keep them as blanks.
const std::string kVar2 = "AGE     " " I  " "AGE" + blanks(13) + " 3" "  " + blanks(6) + kCrlf;
const std::string kVar3 = "WEIGHT  " " R  " "\x91\xCC\x8F\x64" + blanks(12) + " 5" " 1" + blanks(6) + kCrlf;
// Two head lines and three variables: 5 * 40 = 200 bytes.
const std::string kThreeSet = kLine0 + kLine1 + kVar1 + kVar2 + kVar3;

// A data set of n variables named V1, V2, ... with the header given.
std::string many_variables(const char* header, int n) {
  // The header may have at most 38 characters, since the padding is an unsigned difference. It
  // needn't agree with n: some cases give a wrong count on purpose.
  std::string file = std::string(header) + blanks(38 - std::strlen(header)) + kCrlf + blanks(38) + kCrlf;
  for (int k = 1; k <= n; ++k) {
    std::string name = "V" + std::to_string(k);
    // The name is padded to 8, so V1 gets six blanks and V301 four, and each line stays 40 bytes
    // long.
    file += name + blanks(8 - name.size()) + " I  " + blanks(16) + " 9" "  " + blanks(6) + kCrlf;
  }
  return file;
}

// Each test has a fresh temporary directory as drive A:. The code under test uses DOS paths, while
// put and get reach the same files from the host side, so neither check relies on the code being
// tested.
class HenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-hen-XXXXXX");
    // Without a directory the test stops here; put would otherwise write to the root of the host's
    // file system.
    ASSERT_FALSE(root_.empty());
    olvtest::start("");
    olvtest::map_fresh_drive_a(root_);
    olv::env_reset();
    // The name is a blank-padded field of 8 bytes, copied without a terminator. It is set after
    // env_reset so that the reset can't undo it, and it makes SAMPLE1.HEN the file of the current
    // analysis.
    std::memcpy(olv::env_settings().analysis_name, "SAMPLE1 ", 8);
    olv::msg_set_last_code(0);
  }
  void TearDown() override {
    olvtest::drop_drive(root_);
  }

  void put(const std::string& name, const std::string& bytes) const {
    olvtest::write_file(root_ + "/" + name, bytes);
  }
  std::string get(const std::string& name) const {
    return olvtest::read_file(root_ + "/" + name);
  }

  std::string root_;
};

TEST_F(HenTest, EmptyDataSetIsEightyBytes) {
  olv::VariableFile file;
  // The start value -1 shows whether the call has set the message, as success must set it to 0.
  int message = -1;
  ASSERT_EQ(olv::hen_write_file("A:\\EMPTY.HEN", file, message), 0);
  EXPECT_EQ(get("EMPTY.HEN"), kEmptySet);

  olv::VariableFile back;
  ASSERT_EQ(olv::hen_load_file("A:\\EMPTY.HEN", olv::kHenCountLines, back, message), 0);
  EXPECT_EQ(back.lines.size(), 0u);
  EXPECT_EQ(back.samples, 0);
}

TEST_F(HenTest, ThreeVariablesRoundTripByteForByte) {
  // Checks the constants themselves: a miscounted blank would shift the columns and make the
  // failures below misleading.
  ASSERT_EQ(kThreeSet.size(), 200u);
  put("BODY.HEN", kThreeSet);
  olv::VariableFile file;
  int message = -1;
  ASSERT_EQ(olv::hen_load_file("A:\\BODY.HEN", olv::kHenCountLines, file, message), 0);
  EXPECT_EQ(message, 0);
  ASSERT_EQ(file.lines.size(), 3u);
  EXPECT_EQ(file.samples, 12);
  EXPECT_EQ(std::string(file.heading, 38), "BODY DATA" + blanks(29));

  // Variable 3 is the line at byte 160.
  const olv::VariableLine& v3 = file.lines[2];
  EXPECT_EQ(std::string(v3.name, 8), "WEIGHT  ");
  EXPECT_EQ(v3.type, 'R');
  EXPECT_EQ(std::string(v3.heading, 16), "\x91\xCC\x8F\x64" + blanks(12));
  EXPECT_EQ(std::string(v3.digits, 2), " 5");
  EXPECT_EQ(std::string(v3.decimals, 2), " 1");
  EXPECT_EQ(file.lines[1].type, 'I');
  EXPECT_EQ(std::string(file.lines[1].decimals, 2), "  ");

  ASSERT_EQ(olv::hen_write_file("A:\\COPY.HEN", file, message), 0);
  // Writing back what was read must give the same bytes, including the double-byte headings and
  // the blank decimals.
  EXPECT_EQ(get("COPY.HEN"), kThreeSet);
}

TEST_F(HenTest, WriterBuildsLinesFromFields) {
  olv::VariableFile file;
  // Only 4 bytes are set; the expected file shows the other 34 as blanks, so the heading starts
  // out blank and isn't zero-filled.
  std::memcpy(file.heading, "\x90\x67\x92\xB7", 4);
  file.samples = 7;
  olv::VariableLine line;
  // A heading of 15 bytes and a double-byte character: the character would
  // be split at byte 16, so it is left out.
  olv::hen_make_line(line, "SCORE", 'I', "ABCDEFGHIJKLMNO\x82\xA0", " 9", "");
  file.lines.push_back(line);
  int message = -1;
  ASSERT_EQ(olv::hen_write_file("A:\\NEW.HEN", file, message), 0);
  // The variable count comes from the number of lines, here 1. The 15 letters of the heading are
  // followed by one blank in place of the split character, and empty decimals become two blanks.
  const std::string expected = "    1    7" + blanks(28) + kCrlf +
                               "\x90\x67\x92\xB7" + blanks(34) + kCrlf +
                               "SCORE   " " I  " "ABCDEFGHIJKLMNO " " 9" "  " + blanks(6) + kCrlf;
  EXPECT_EQ(get("NEW.HEN"), expected);
}

struct CountCase {
  const char* what;
  std::string bytes;
  int result, variables, samples, message;
};

TEST_F(HenTest, CountsFollowTheLinesAndRefuseWhatCannotBe) {
  // Variables are the whole 40-byte lines after the first 80 bytes, never fewer than 0: 212 bytes
  // give 132 / 40 = 3, and 190 give 110 / 40 = 2. Samples are columns 5 to 9 of the header, so "
  // 032000" reads as 0 and 32000. More than 300 variables is message 103, more than 32000 samples
  // 52, and a sample count that is no number 2.
  const CountCase cases[] = {
      {"empty file of a new analysis", "", 0, 0, 0, 0},
      {"header line only", "    0    5" + blanks(28) + kCrlf, 0, 0, 5, 0},
      {"79 bytes: never negative", kEmptySet.substr(0, 79), 0, 0, 0, 0},
      {"a header cut short", "    3", 0, 0, 0, 0},
      {"three variables", kThreeSet, 0, 3, 12, 0},
      {"a ragged last line", kThreeSet + "EXTRA   " " I  ", 0, 3, 12, 0},
      {"a line cut short", kThreeSet.substr(0, 190), 0, 2, 12, 0},
      {"12 lines, whatever the header says", many_variables("    3    0", 10), 0, 10, 0, 0},
      {"300 variables", many_variables("  300    0", 300), 0, 300, 0, 0},
      {"301 variables", many_variables("  301    0", 301), -1, 0, 0, 103},
      {"32000 samples", "    032000" + blanks(28) + kCrlf, 0, 0, 32000, 0},
      {"32001 samples", "    032001" + blanks(28) + kCrlf, -1, 0, 0, 52},
      {"99999 samples", "    099999" + blanks(28) + kCrlf, -1, 0, 0, 52},
      {"samples not a number", "     12x  " + blanks(28) + kCrlf, -1, 0, 0, 2},
  };
  for (const CountCase& c : cases) {
    put("CASE.HEN", c.bytes);
    olv::HenCounts counts;
    int message = -1;
    EXPECT_EQ(olv::hen_load_counts("A:\\CASE.HEN", olv::kHenCountLines, counts, message), c.result)
        << c.what;
    // A refused file leaves both counts at 0, even where one of them could be read: the 301
    // variables don't show up here.
    EXPECT_EQ(counts.variables, c.variables) << c.what;
    EXPECT_EQ(counts.samples, c.samples) << c.what;
    EXPECT_EQ(message, c.message) << c.what;

    olv::VariableFile file;
    message = -1;
    // The full reader must come to the same verdict and message as the counting one, so a caller
    // may check with either.
    EXPECT_EQ(olv::hen_load_file("A:\\CASE.HEN", olv::kHenCountLines, file, message), c.result)
        << c.what;
    EXPECT_EQ(int(file.lines.size()), c.variables) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

TEST_F(HenTest, HeaderRuleRefusesACountThatDiffersFromTheLines) {
  // substr(5) cuts off the count of variables so that another can go in front. 4 against three
  // lines, blanks and "3x" are all refused, while the empty file passes here too.
  struct {
    std::string bytes;
    int result;
  } cases[] = {
      {kThreeSet, 0},
      {"    4" + kThreeSet.substr(5), -1},
      {"     " + kThreeSet.substr(5), -1},
      {"   3x" + kThreeSet.substr(5), -1},
      {kEmptySet, 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    put("WHEN.WK", c.bytes);
    olv::HenCounts counts;
    int message = -1;
    EXPECT_EQ(olv::hen_load_counts("A:\\WHEN.WK", olv::kHenCountHeader, counts, message), c.result)
        << c.bytes.substr(0, 10);
    EXPECT_EQ(message, c.result == 0 ? 0 : 2);
    if (c.result == 0) {
      // The two counts are compared only for accepted files, as agreement between them is what
      // this rule promises.
      EXPECT_EQ(counts.header_variables, counts.variables);
    }
  }
}

TEST_F(HenTest, MissingFileIsRefusedWithMessageTwo) {
  olv::VariableFile file;
  int message = -1;
  EXPECT_EQ(olv::hen_load_file("A:\\NONE.HEN", olv::kHenCountLines, file, message), -1);
  EXPECT_EQ(message, 2);
}

TEST_F(HenTest, WriterRefusesCountsThatDoNotFitAndKeepsTheOldFile) {
  put("BODY.HEN", kThreeSet);
  olv::VariableFile file;
  olv::VariableLine line;
  olv::hen_make_line(line, "X", 'I', "", " 9", "");
  // One more than the limit of 300. The lines themselves are valid, so the count is the only
  // reason to refuse.
  file.lines.assign(301, line);
  int message = -1;
  EXPECT_EQ(olv::hen_write_file("A:\\BODY.HEN", file, message), -1);
  EXPECT_EQ(message, 103);

  // Back to a count that fits, so that the refusal now comes from the samples alone.
  file.lines.assign(3, line);
  file.samples = 32001;
  EXPECT_EQ(olv::hen_write_file("A:\\BODY.HEN", file, message), -1);
  EXPECT_EQ(message, 52);
  // Both refusals must come before the old file is touched.
  EXPECT_EQ(get("BODY.HEN"), kThreeSet);
}

int failing_rename(const char*, const char*) { return -1; }

TEST_F(HenTest, FailedReplaceLeavesTheOldFileWhole) {
  put("BODY.HEN", kThreeSet);
  olv::VariableFile file;
  int message = 0;
  // The new contents take the old file's place by a rename, so a rename that fails must leave the
  // old file complete. The table of host calls is shared, hence the reset at the end of the test.
  pc98::dos_host_calls().rename = failing_rename;
  EXPECT_EQ(olv::hen_write_file("A:\\BODY.HEN", file, message), -1);
  EXPECT_EQ(message, 2);
  // Cleared so that the 2 checked next comes from this call and not from the one before.
  message = 0;
  EXPECT_EQ(olv::hen_write_sample_count("A:\\BODY.HEN", 5, message), -1);
  EXPECT_EQ(message, 2);
  pc98::dos_host_calls_reset();
  EXPECT_EQ(get("BODY.HEN"), kThreeSet);
}

TEST_F(HenTest, SampleCountRewriteTouchesColumnsFiveToNineOnly) {
  // Bytes 10-37 of line 0 are not blank here: they must stay as they are.
  const std::string odd = "    3   12" + std::string(28, 'z') + kCrlf + kThreeSet.substr(40);
  put("BODY.HEN", odd);
  int message = -1;
  ASSERT_EQ(olv::hen_write_sample_count("A:\\BODY.HEN", 250, message), 0);
  // 250 is set right-aligned in five columns as "  250"; the variable count before it and all
  // bytes after it stay.
  EXPECT_EQ(get("BODY.HEN"), "    3  250" + std::string(28, 'z') + kCrlf + kThreeSet.substr(40));

  EXPECT_EQ(olv::hen_write_sample_count("A:\\BODY.HEN", 32001, message), -1);
  EXPECT_EQ(message, 52);
  // These 10 bytes hold both counts but no complete header line, so there is nothing to rewrite
  // and the file stays as it is.
  put("SHORT.HEN", "    0    0");
  EXPECT_EQ(olv::hen_write_sample_count("A:\\SHORT.HEN", 1, message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(get("SHORT.HEN"), "    0    0");
}

struct ClampCase {
  char type;
  const char* digits;
  const char* decimals;
  int want_digits, want_decimals;
};

// Digits are limited to 12 for R and 10 for I, in either case of the letter; decimals to digits -
// 2 but not below 0. So R "12" "11" gives 12 and 10, and " 1" " 3" gives 1 and 0. Text that is no
// plain number counts as 0. Without digits the limit on decimals isn't applied, so " 3" stays 3.
TEST(HenLine, DigitsAndDecimalsAreClampedBeforeUse) {
  const ClampCase cases[] = {
      {'R', "12", " 2", 12, 2},
      {'R', "12", "10", 12, 10},
      {'R', "12", "11", 12, 10},  // at most digits - 2
      {'R', "99", "99", 12, 10},
      {'R', " 8", " 2", 8, 2},
      {'R', " 1", " 3", 1, 0},
      {'I', "99", "  ", 10, 0},
      {'i', "10", "  ", 10, 0},
      {'I', " 9", " 5", 9, 5},
      {'R', "  ", " 3", 0, 3},    // no digits set
      {'R', "-3", "-1", 0, 0},    // not a number
      {'I', " 0", "  ", 0, 0},
      {'R', "ab", "cd", 0, 0},
  };
  for (const ClampCase& c : cases) {
    olv::VariableLine line;
    olv::hen_make_line(line, "X", c.type, "", c.digits, c.decimals);
    EXPECT_EQ(olv::hen_line_digits(line), c.want_digits) << c.type << '"' << c.digits << '"';
    EXPECT_EQ(olv::hen_line_decimals(line), c.want_decimals) << c.type << '"' << c.decimals << '"';
  }
}

TEST_F(HenTest, CurrentAnalysisReaders) {
  put("SAMPLE1.HEN", kThreeSet);
  int variables = -1, samples = -1;
  ASSERT_EQ(olv::hen_read_counts(variables, samples), 0);
  EXPECT_EQ(variables, 3);
  EXPECT_EQ(samples, 12);

  // Eight bytes of name and a terminator. The blanks that pad the name are kept, so a caller must
  // compare with the padded form.
  char name[9];
  ASSERT_EQ(olv::hen_read_name(3, name), 0);
  EXPECT_STREQ(name, "WEIGHT  ");
  // Variables are numbered from 1, so with three of them both 4 and 0 are refused.
  EXPECT_EQ(olv::hen_read_name(4, name), -1);
  EXPECT_EQ(olv::hen_read_name(0, name), -1);

  char type = 0, heading[17], digits[3], decimals[3];
  ASSERT_EQ(olv::hen_read_info(1, &type, heading, digits, decimals), 0);
  EXPECT_EQ(type, 'R');
  EXPECT_EQ(std::string(heading), "\x90\x67\x92\xB7" + blanks(12));
  EXPECT_STREQ(digits, "12");
  EXPECT_STREQ(decimals, " 2");
  ASSERT_EQ(olv::hen_read_type(2, &type), 0);
  EXPECT_EQ(type, 'I');

  // The second argument is how many variables are searched. WEIGHT is the third, so a search of
  // two gives 0, the answer for not found.
  EXPECT_EQ(olv::hen_find_name("WEIGHT  ", 3), 3);
  EXPECT_EQ(olv::hen_find_name("WEIGHT  ", 2), 0);
  EXPECT_EQ(olv::hen_find_name("AGE     ", 99), 2);  // never past the file's lines
  EXPECT_EQ(olv::hen_find_name("NOSUCH  ", 3), 0);

  char page[15 * 40];
  // The filler shows that all 15 rows are written: two variables from number 2 on, then 13 blank
  // lines that still end in CR LF.
  std::memset(page, 'x', sizeof page);
  ASSERT_EQ(olv::hen_read_page(page, 2, 3), 0);
  EXPECT_EQ(std::string(page, 40), kVar2);
  EXPECT_EQ(std::string(page + 40, 40), kVar3);
  for (int row = 2; row < 15; ++row)
    EXPECT_EQ(std::string(page + row * 40, 40), blanks(38) + kCrlf) << row;
}

TEST_F(HenTest, ReadCountsShowsWhyItCannot) {
  int variables = -1, samples = -1;
  EXPECT_EQ(olv::hen_read_counts(variables, samples), -1);
  // For the current analysis a missing file is reported as 14, not as the 2 that hen_load_file
  // returns. The message is shown here, while the loaders above only hand it back.
  EXPECT_EQ(olv::msg_last_code(), 14);
  EXPECT_EQ(variables, 0);

  put("SAMPLE1.HEN", many_variables("  301    0", 301));
  EXPECT_EQ(olv::hen_read_counts(variables, samples), -1);
  EXPECT_EQ(olv::msg_last_code(), 103);
  char name[9];
  EXPECT_EQ(olv::hen_read_name(1, name), -1);
  // -1 means that the file couldn't be used, which a caller must tell apart from the 0 for a name
  // that isn't there.
  EXPECT_EQ(olv::hen_find_name("V1      ", 1), -1);

  // The two literals are the two count fields: no variables and 40000 samples, which is over the
  // limit of 32000.
  put("SAMPLE1.HEN", "    0" "40000" + blanks(28) + kCrlf);
  EXPECT_EQ(olv::hen_read_counts(variables, samples), -1);
  EXPECT_EQ(olv::msg_last_code(), 52);
}

}  // namespace
