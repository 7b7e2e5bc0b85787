// NAME.MNF: record layouts, the validating reader, the writer and the
// renumbering of variable numbers.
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

#include "common/mnf.h"
#include "common/services.h"
#include "platform/dosfs.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// The code under test gets this DOS path, while put(), get() and present() reach the same file
// through the host directory that the fixture maps as drive A:.
const char* const kPath = "A:\\SAMPLE1.MNF";

// Takes the length from the array type, so zero bytes inside the literal survive; only the closing
// NUL is dropped. A std::string built from a plain pointer would stop at the first zero byte,
// which nearly every 16-bit field here contains.
template <size_t N>
std::string B(const char (&s)[N]) { return std::string(s, N - 1); }
std::string zeros(size_t n) { return std::string(n, '\0'); }
std::string blanks(size_t n) { return std::string(n, ' '); }
// The first four bytes are two little-endian words, the definition count and the pending count.
// The literal must supply all four, since the length is fixed and not searched for. With 508 zeros
// the header fills 512 bytes, the same as one record, so record k starts at byte 512 * k.
std::string header(const char* count_pending) { return std::string(count_pending, 4) + zeros(508); }

// Sum of variables 1, 3 and 5 into a new real variable TOTAL, execute 1.
const std::string kSumRecord = B("\x01\x00" "\xFF\xFF") + "TOTAL   " " R  " "SUM OF 1 3 5    " "10" " 2" +
                               B("\x01\x00" "\x03\x00") + B("\x01\x00" "\x03\x00" "\x05\x00") +
                               zeros(34) + zeros(432);

// The expression -A*2 (A variable 5) into existing variable 7, execute 1.
const std::string kExprRecord = B("\x04\x00" "\x07\x00") + "RATIO   " " R  " "RATIO" + blanks(11) +
                                "12" " 4" + B("\x01\x00" "\x01\x00") + "-A*2" + blanks(116) +
                                B("\x04\x00" "\x00\x00") + B("\x02\x00" "\xFB\xFF") +
                                B("\x03\x00" "\x00\x00") + B("\x02\x00\x00\x00") +
                                B("\x01\x00" "\x05\x00") + zeros(332);

// The in-memory twin of kSumRecord. Target -1 asks for a new variable and is stored as FF FF.
// Fields not set here must encode as zeros for the byte comparison to hold.
olv::DerivedDefinition sum_definition() {
  olv::DerivedDefinition d;
  d.method = olv::kDerivedSum;
  d.target = -1;
  std::memcpy(d.name, "TOTAL   ", 8);
  std::memcpy(d.type, " R  ", 4);
  std::memcpy(d.heading, "SUM OF 1 3 5    ", 16);
  std::memcpy(d.digits, "10", 2);
  std::memcpy(d.decimals, " 2", 2);
  d.execute = 1;
  d.count = 3;
  d.sources[0] = 1;
  d.sources[1] = 3;
  d.sources[2] = 5;
  return d;
}

// The in-memory twin of kExprRecord. Target 7 is valid only with seven or more variables, so tests
// that work with five replace it. For this method count is the number of text lines, not of
// sources.
olv::DerivedDefinition expression_definition() {
  olv::DerivedDefinition d;
  d.method = olv::kDerivedExpression;
  d.target = 7;
  std::memcpy(d.name, "RATIO   ", 8);
  std::memcpy(d.type, " R  ", 4);
  std::memcpy(d.heading, "RATIO           ", 16);
  std::memcpy(d.digits, "12", 2);
  std::memcpy(d.decimals, " 4", 2);
  d.execute = 1;
  d.count = 1;
  // The text area is padded with blanks, not zeros: its 120 bytes occupy offsets 40 to 159 of the
  // record, ahead of the slot count at 160.
  std::memset(d.text, ' ', sizeof d.text);
  std::memcpy(d.text[0], "-A*2", 4);
  d.compiled.n = 4;
  // The slots stand in postfix order, operands before their operator. A variable slot keeps the
  // kind in its low word and the variable number in its high word; a negative number is the
  // negated variable, so -5 gives the bytes 02 00 FB FF. An integer constant takes two slots, a
  // marker and then the bare 32-bit value, which makes n 4 for an expression with two operands and
  // one operator.
  d.compiled.slots[0] = olv::mnf_slot(olv::kSlotVariable, -5);
  d.compiled.slots[1] = olv::mnf_slot(olv::kSlotInteger, 0);
  d.compiled.slots[2] = olv::mnf_slot_int(2);
  d.compiled.slots[3] = olv::mnf_slot(olv::kSlotOperator, 5);
  return d;
}

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value; after a failure
// the caller still gets 512 bytes to compare.
std::string encode(const olv::DerivedDefinition& d) {
  std::string bytes(512, '\0');
  EXPECT_EQ(olv::mnf_encode_definition(d, reinterpret_cast<unsigned char*>(bytes.data())), 0);
  return bytes;
}

// The caller must pass a full 512-byte record; the length is not checked here. Validity is a
// separate step, mnf_check_definition.
olv::DerivedDefinition decode(const std::string& bytes) {
  olv::DerivedDefinition d;
  olv::mnf_decode_definition(reinterpret_cast<const unsigned char*>(bytes.data()), d);
  return d;
}

// Returns all 20 places and not just the first count of them, so a stale number left behind the
// used sources makes a comparison fail. padded() builds the matching expectation.
std::vector<int16_t> sources_of(const olv::DerivedDefinition& d) {
  return std::vector<int16_t>(d.sources, d.sources + olv::kMnfMaxSources);
}

std::vector<int16_t> padded(std::vector<int16_t> v, size_t n) {
  v.resize(n, 0);
  return v;
}

// The read opens fail as on a file that is locked; creating and writing work.
int failing_read_open(const char* path, int flags, unsigned mode) {
  // O_RDONLY is zero on Linux, so it cannot be tested as a single bit; the access mode has to be
  // masked out and compared. EACCES differs from the ENOENT of an absent file, which is the
  // distinction UnopenableFileIsNotCreatedOver depends on.
  if ((flags & O_ACCMODE) == O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

// Breaks the step that puts a finished new file in the place of the old one, while opening,
// reading and writing still work.
int failing_rename(const char*, const char*) {
  errno = EIO;
  return -1;
}

class MnfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = olvtest::make_temp_dir("/tmp/olv-mnf-XXXXXX");
    ASSERT_FALSE(root_.empty());
    olvtest::start("");
    olvtest::map_fresh_drive_a(root_);
    olv::env_reset();
    // The field holds eight bytes padded with blanks; the literal's closing NUL is not copied.
    std::memcpy(olv::env_settings().analysis_name, "SAMPLE1 ", 8);
  }
  void TearDown() override {
    olvtest::drop_drive(root_);
  }
  void put(const std::string& bytes) const {
    olvtest::write_file(root_ + "/SAMPLE1.MNF", bytes);
  }
  std::string get() const {
    return olvtest::read_file(root_ + "/SAMPLE1.MNF");
  }
  bool present() const { return fs::exists(root_ + "/SAMPLE1.MNF"); }

  std::string root_;
};

// Compares both directions against fixed bytes, so an error made alike in the encoder and the
// decoder cannot cancel out. The final check uses five variables, the least that allows source 5,
// and shows that target -1 is accepted.
TEST(MnfRecord, SumDefinitionByteForByte) {
  ASSERT_EQ(kSumRecord.size(), 512u);
  EXPECT_EQ(encode(sum_definition()), kSumRecord);
  const olv::DerivedDefinition d = decode(kSumRecord);
  EXPECT_EQ(d.method, 1);
  EXPECT_EQ(d.target, -1);
  EXPECT_EQ(std::string(d.name, 8), "TOTAL   ");
  EXPECT_EQ(d.type[1], 'R');
  EXPECT_EQ(std::string(d.decimals, 2), " 2");
  EXPECT_EQ(d.count, 3);
  EXPECT_EQ(sources_of(d), padded({1, 3, 5}, 20));
  int message = -1;
  EXPECT_EQ(olv::mnf_check_definition(d, 5, message), 0);
}

TEST(MnfRecord, ExpressionDefinitionByteForByte) {
  ASSERT_EQ(kExprRecord.size(), 512u);
  EXPECT_EQ(encode(expression_definition()), kExprRecord);
  const olv::DerivedDefinition d = decode(kExprRecord);
  EXPECT_EQ(d.target, 7);
  EXPECT_EQ(d.compiled.n, 4);
  EXPECT_EQ(olv::mnf_slot_kind(d.compiled.slots[0]), olv::kSlotVariable);
  EXPECT_EQ(olv::mnf_slot_operand(d.compiled.slots[0]), -5);
  // The slot after an integer marker is read as a whole 32-bit number; splitting it into kind and
  // operand would give a false variable slot of kind 2.
  EXPECT_EQ(int32_t(d.compiled.slots[2]), 2);
  EXPECT_EQ(olv::mnf_slot_operand(d.compiled.slots[3]), 5);
  EXPECT_EQ(std::string(d.text[0], 4), "-A*2");
  EXPECT_EQ(encode(d), kExprRecord);
}

TEST(MnfRecord, HeaderLayout) {
  unsigned char bytes[512];
  // The filler shows that the encoder writes all 512 bytes itself, including the 508 zeros, and
  // does not count on a cleared buffer.
  std::memset(bytes, 0xAA, sizeof bytes);
  olv::DerivedDefinitionsHeader h;
  // 258 is 0x0102, so its two bytes differ and the expected 02 01 proves that the low byte comes
  // first. A count below 256 would not show a swapped order as clearly.
  h.count = 258;
  h.pending = 3;
  olv::mnf_encode_header(h, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 512), header("\x02\x01" "\x03\x00"));
}

// What makes a record damaged, for a data set of five variables.
TEST(MnfRecord, DamagedRecords) {
  struct Case {
    const char* what;
    bool expression;
    // Each function spoils one property of a valid definition. The limits lie just outside the
    // range: 21 sources of 20, 4 text lines of 3, 88 slots where (512 - 164) / 4 = 87 fit the
    // record, and variable 6 of 5. In "constant without value" n is cut to 2, so the integer
    // marker in slot 1 is the last slot and its value lies outside the program.
    void (*spoil)(olv::DerivedDefinition&);
  } cases[] = {
      {"method 0", false, [](olv::DerivedDefinition& d) { d.method = 0; }},
      {"method 9", false, [](olv::DerivedDefinition& d) { d.method = 9; }},
      {"target 0", false, [](olv::DerivedDefinition& d) { d.target = 0; }},
      {"target -2", false, [](olv::DerivedDefinition& d) { d.target = -2; }},
      {"target 6", false, [](olv::DerivedDefinition& d) { d.target = 6; }},
      {"21 sources", false, [](olv::DerivedDefinition& d) { d.count = 21; }},
      {"negative count", false, [](olv::DerivedDefinition& d) { d.count = -1; }},
      {"source 6", false, [](olv::DerivedDefinition& d) { d.sources[1] = 6; }},
      {"source 0 in use", false, [](olv::DerivedDefinition& d) { d.sources[2] = 0; }},
      {"4 lines", true, [](olv::DerivedDefinition& d) { d.count = 4; }},
      {"88 slots", true, [](olv::DerivedDefinition& d) { d.compiled.n = 88; }},
      {"negative slots", true, [](olv::DerivedDefinition& d) { d.compiled.n = -1; }},
      {"variable 0", true,
       [](olv::DerivedDefinition& d) { d.compiled.slots[0] = olv::mnf_slot(2, 0); }},
      {"variable -6", true,
       [](olv::DerivedDefinition& d) { d.compiled.slots[0] = olv::mnf_slot(2, -6); }},
      {"variable -32768", true,
       [](olv::DerivedDefinition& d) { d.compiled.slots[0] = olv::mnf_slot(2, -32768); }},
      {"unknown kind", true,
       [](olv::DerivedDefinition& d) { d.compiled.slots[3] = olv::mnf_slot(5, 0); }},
      {"constant without value", true, [](olv::DerivedDefinition& d) { d.compiled.n = 2; }},
  };
  for (const Case& c : cases) {
    olv::DerivedDefinition d = c.expression ? expression_definition() : sum_definition();
    // The expression's own target 7 is beyond the five variables and would fail by itself; with 3
    // the definition is valid until it is spoiled.
    d.target = c.expression ? 3 : d.target;
    int message = -1;
    // The unspoiled definition must pass first, otherwise the failure below could come from
    // something other than the case being tried.
    ASSERT_EQ(olv::mnf_check_definition(d, 5, message), 0) << c.what;
    c.spoil(d);
    EXPECT_EQ(olv::mnf_check_definition(d, 5, message), -1) << c.what;
    EXPECT_EQ(message, 319) << c.what;
  }
}

// Record number 0 means append, and with no file present the file is created. The return value is
// the number of the record written. Execute goes in as 0 but the expected record has 1, and since
// the target is -1 both header counts become 1.
TEST_F(MnfTest, FirstDefinitionCreatesTheFile) {
  olv::DerivedDefinition d = sum_definition();
  d.execute = 0;  // a new record always runs
  int message = -1;
  EXPECT_EQ(olv::mnf_write_definition(kPath, 0, d, message), 1);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(get(), header("\x01\x00" "\x01\x00") + kSumRecord);
}

TEST_F(MnfTest, NewDefinitionGoesToTheEnd) {
  // Three definitions, one of them pending; the second header word is 1.
  put(header("\x03\x00" "\x01\x00") + kSumRecord + kExprRecord + kExprRecord);
  int message = -1;
  // This definition has the existing target 7, so count rises from 3 to 4 while pending stays 1.
  // The sum written next has target -1 and raises both, to 5 and 2.
  olv::DerivedDefinition d = expression_definition();
  EXPECT_EQ(olv::mnf_write_definition(kPath, 0, d, message), 4);
  EXPECT_EQ(get(), header("\x04\x00" "\x01\x00") + kSumRecord + kExprRecord + kExprRecord + kExprRecord);
  d = sum_definition();
  EXPECT_EQ(olv::mnf_write_definition(kPath, 0, d, message), 5);
  EXPECT_EQ(get().substr(0, 4), B("\x05\x00" "\x02\x00"));
}

// Rewriting a record takes the new contents but keeps the execute flag found in the file: the
// definition passed in says 1, the file says 0, and 0 remains. The flag is the word at offset 36,
// the target the word at offset 2. Both header counts stay as they were.
TEST_F(MnfTest, RewriteKeepsFlagAndHeader) {
  std::string off = kExprRecord;
  off[36] = 0;  // the list switched it off
  put(header("\x02\x00" "\x00\x00") + kSumRecord + off);
  olv::DerivedDefinition d = sum_definition();  // execute 1 on the screen
  d.target = 4;
  int message = -1;
  EXPECT_EQ(olv::mnf_write_definition(kPath, 2, d, message), 2);
  std::string expected = kSumRecord;
  expected[2] = 4;
  expected[3] = 0;
  expected[36] = 0;
  EXPECT_EQ(get(), header("\x02\x00" "\x00\x00") + kSumRecord + expected);
}

TEST_F(MnfTest, TypeFieldIsWrittenFromItsLetter) {
  // The screen's type letter decides the 4 bytes: " I  " for 'I' or 'i',
  // " R  " for any other letter; the other bytes of the field never reach
  // the file.
  struct Case {
    const char* type;
    const char* written;
  };
  const Case cases[] = {
      {"xix\x01", " I  "}, {"\0I\0\0", " I  "}, {" r  ", " R  "},
      {"\0\0\0\0", " R  "}, {"RRRR", " R  "},
  };
  // The letter is the second byte of the field, so "xix" selects 'i'. Every round restores a file
  // with one record, which makes the appended definition record 2.
  for (const Case& c : cases) {
    put(header("\x01\x00" "\x01\x00") + kSumRecord);
    olv::DerivedDefinition d = sum_definition();
    std::memcpy(d.type, c.type, 4);
    int message = -1;
    ASSERT_EQ(olv::mnf_write_definition(kPath, 0, d, message), 2) << c.written;
    const std::string file = get();
    // Header, old record and new record, 512 bytes each; the new one therefore starts at 1024 and
    // its type field at 1024 + 12.
    ASSERT_EQ(file.size(), 3u * 512u);
    std::string expected = kSumRecord;
    std::memcpy(expected.data() + 12, c.written, 4);
    EXPECT_EQ(file.substr(1024), expected) << c.written;
    // A rewrite of the existing record writes the field the same way.
    std::memcpy(d.type, c.type, 4);
    ASSERT_EQ(olv::mnf_write_definition(kPath, 1, d, message), 1) << c.written;
    EXPECT_EQ(get().substr(512, 512), expected) << c.written;
  }
}

// A refused write must leave the file byte for byte as it was. A record number outside the file
// gives message 2, an invalid definition message 319, for an append and for a rewrite alike.
TEST_F(MnfTest, WritesRefused) {
  const std::string old = header("\x01\x00" "\x01\x00") + kSumRecord;
  struct Case {
    const char* what;
    int number;
    void (*spoil)(olv::DerivedDefinition&);
    int message;
  } cases[] = {
      {"beyond the file", 2, [](olv::DerivedDefinition&) {}, 2},
      {"negative number", -1, [](olv::DerivedDefinition&) {}, 2},
      {"21 sources", 0, [](olv::DerivedDefinition& d) { d.count = 21; }, 319},
      {"method 9", 1, [](olv::DerivedDefinition& d) { d.method = 9; }, 319},
  };
  for (const Case& c : cases) {
    put(old);
    olv::DerivedDefinition d = sum_definition();
    c.spoil(d);
    int message = -1;
    EXPECT_EQ(olv::mnf_write_definition(kPath, c.number, d, message), -1) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(get(), old) << c.what;
  }
}

// Creating the file is reserved for record number 0. Number 1 names an existing record, so without
// a file it fails with message 2 and leaves nothing behind.
TEST_F(MnfTest, RecordNumberWithoutFileCreatesNothing) {
  int message = -1;
  EXPECT_EQ(olv::mnf_write_definition(kPath, 1, sum_definition(), message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_FALSE(present());
}

// An append creates the file when there is none, so a failed open must not be taken for a missing
// file: the old definitions would be replaced by a file with one record. The hook lets writing
// opens through, so such a mistake would really change the file and show in the last comparison.
TEST_F(MnfTest, UnopenableFileIsNotCreatedOver) {
  const std::string old = header("\x01\x00" "\x01\x00") + kSumRecord;
  put(old);
  pc98::dos_host_calls().open = failing_read_open;
  int message = -1;
  EXPECT_EQ(olv::mnf_write_definition(kPath, 0, sum_definition(), message), -1);
  EXPECT_EQ(message, 2);
  int damaged = -1;
  EXPECT_EQ(olv::mnf_renumber_file(kPath, {0, 1, 0, 2, 3, 4}, damaged, message), -1);
  EXPECT_EQ(message, 2);
  // The checks since the hook was installed are EXPECTs, so this reset is reached even when one of
  // them fails.
  pc98::dos_host_calls_reset();
  EXPECT_EQ(get(), old);
}

// Covers the three operations that replace the file: append, rewrite and renumbering. The map
// turns sources 1, 3, 5 into 1, 2, 4, so the renumbering has a change to store and does get as far
// as the rename.
TEST_F(MnfTest, FailedReplaceKeepsTheOldFile) {
  const std::string old = header("\x01\x00" "\x01\x00") + kSumRecord;
  put(old);
  pc98::dos_host_calls().rename = failing_rename;
  int message = -1;
  EXPECT_EQ(olv::mnf_write_definition(kPath, 0, sum_definition(), message), -1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(olv::mnf_write_definition(kPath, 1, sum_definition(), message), -1);
  int damaged = -1;
  EXPECT_EQ(olv::mnf_renumber_file(kPath, {0, 1, 0, 2, 3, 4}, damaged, message), -1);
  EXPECT_EQ(message, 2);
  pc98::dos_host_calls_reset();
  EXPECT_EQ(get(), old);
}

TEST_F(MnfTest, ReaderChecksAgainstTheVariables) {
  std::string spoilt = kSumRecord;
  // Sources start at offset 40 with two bytes each, so 42 is the low byte of the second one.
  spoilt[42] = 9;  // second source 9
  put(header("\x03\x00" "\x01\x00") + kSumRecord + spoilt + kExprRecord);
  olv::DerivedDefinitionsHeader h;
  int records = -1, message = -1;
  // h.count comes from the header, while records is returned separately; here both are 3.
  ASSERT_EQ(olv::mnf_read_header(kPath, h, records, message), 0);
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(h.pending, 1);
  EXPECT_EQ(records, 3);

  olv::DerivedDefinition d;
  EXPECT_EQ(olv::mnf_read_definition(kPath, 1, 5, d, message), 0);
  EXPECT_FALSE(d.damaged);
  EXPECT_EQ(sources_of(d), padded({1, 3, 5}, 20));
  // The third argument is the number of variables in the data set, and validity depends on it: the
  // same record passes with 5 and is damaged with 4.
  EXPECT_EQ(olv::mnf_read_definition(kPath, 1, 4, d, message), -1);  // source 5 of 4
  EXPECT_TRUE(d.damaged);
  EXPECT_EQ(message, 319);
  EXPECT_EQ(olv::mnf_read_definition(kPath, 2, 8, d, message), -1);
  EXPECT_TRUE(d.damaged);
  EXPECT_EQ(olv::mnf_read_definition(kPath, 3, 7, d, message), 0);  // target 7 of 7
  EXPECT_EQ(olv::mnf_read_definition(kPath, 3, 6, d, message), -1);
  EXPECT_EQ(olv::mnf_read_definition(kPath, 4, 9, d, message), -1);  // beyond the file
  EXPECT_TRUE(d.damaged);
  EXPECT_EQ(message, 319);
  // Numbers start at 1. Number 0 gives message 2, unlike a number past the last record, which is
  // reported as damage with 319.
  EXPECT_EQ(olv::mnf_read_definition(kPath, 0, 9, d, message), -1);
  EXPECT_EQ(message, 2);
}

// Maps of five old variables: a variable inserted before 2, variable 2
// deleted, variable 5 moved before 1.
const std::vector<int> kInsert = {0, 1, 3, 4, 5, 6};
// The index is the old number and the value the new one; 0 marks a deleted variable, and element 0
// stands for no variable. The old variable count is the size less one. Here 2 disappears and 3, 4,
// 5 become 2, 3, 4.
const std::vector<int> kDelete2 = {0, 1, 0, 2, 3, 4};
const std::vector<int> kMove5 = {0, 2, 3, 4, 5, 1};

// Sources keep their order, and deleted ones are dropped with the rest closing up: in "delete",
// {1, 2, 3} becomes {1, 2}, because old 2 goes and old 3 is now 2. A deleted target turns into -1,
// a request for a new variable. When no source is left, execute is cleared.
TEST(MnfRenumber, TargetsAndSources) {
  struct Case {
    const char* what;
    const std::vector<int>* map;
    int target;
    std::vector<int16_t> sources;
    int new_target;
    std::vector<int16_t> new_sources;
    int execute;
    // Set when an existing target is deleted and the definition can still run. It stays 0 for a
    // target that was already -1, and also when no sources are left, although the target becomes
    // -1 there too.
    int became_new;
    int changed;
  } cases[] = {
      {"insert", &kInsert, 5, {1, 2, 3}, 6, {1, 3, 4}, 1, 0, 1},
      {"delete", &kDelete2, 5, {1, 2, 3}, 4, {1, 2}, 1, 0, 1},
      {"move", &kMove5, 1, {5, 4}, 2, {1, 5}, 1, 0, 1},
      {"unchanged", &kDelete2, 1, {1}, 1, {1}, 1, 0, 0},
      {"new target stays new", &kMove5, -1, {3}, -1, {4}, 1, 0, 1},
      {"deleted target", &kDelete2, 2, {3, 4}, -1, {2, 3}, 1, 1, 1},
      {"no sources left", &kDelete2, 4, {2}, 3, {}, 0, 0, 1},
      {"no sources and no target", &kDelete2, 2, {2}, -1, {}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    olv::DerivedDefinition d = sum_definition();
    d.target = int16_t(c.target);
    d.count = int16_t(c.sources.size());
    // Removes the 1, 3, 5 of the starting definition; leftovers behind count would spoil the
    // comparison of all 20 places.
    std::memset(d.sources, 0, sizeof d.sources);
    for (size_t i = 0; i < c.sources.size(); ++i) d.sources[i] = c.sources[i];
    // Starting at -1 exposes a result the call forgets to set, since the expected values are 0 or
    // 1.
    int changed = -1, became_new = -1, message = -1;
    ASSERT_EQ(olv::mnf_renumber_definition(d, *c.map, changed, became_new, message), 0) << c.what;
    EXPECT_EQ(d.target, c.new_target) << c.what;
    EXPECT_EQ(d.count, int(c.new_sources.size())) << c.what;
    EXPECT_EQ(sources_of(d), padded(c.new_sources, 20)) << c.what;
    EXPECT_EQ(d.execute, c.execute) << c.what;
    EXPECT_EQ(became_new, c.became_new) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
    EXPECT_EQ(std::string(d.name, 8), "TOTAL   ") << c.what;
  }
}

TEST(MnfRenumber, SourcesSevenAndThreeWithSevenDeleted) {
  olv::DerivedDefinition d = sum_definition();
  d.count = 2;
  d.sources[0] = 7;
  d.sources[1] = 3;
  // Clears the third source of the starting definition, which now lies behind count. Dropping the
  // first source must move 3 to the front, not leave a zero in place 0.
  d.sources[2] = 0;
  const std::vector<int> map = {0, 1, 2, 3, 4, 5, 6, 0};
  int changed = 0, became_new = 0, message = 0;
  ASSERT_EQ(olv::mnf_renumber_definition(d, map, changed, became_new, message), 0);
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(sources_of(d), padded({3}, 20));
}

TEST(MnfRenumber, CompiledOperands) {
  // 3 -A*B + 1.5 with A variable 5 and B variable 2: slot layout
  // {2,-5} {2,2} {1,5} {4,0} {1.5} {1,2}.
  auto build = [](int a, int b) {
    olv::DerivedDefinition d = expression_definition();
    d.target = 3;
    d.compiled.n = 6;
    d.compiled.real = 1;
    d.compiled.slots[0] = olv::mnf_slot(2, a);
    d.compiled.slots[1] = olv::mnf_slot(2, b);
    d.compiled.slots[2] = olv::mnf_slot(1, 5);
    d.compiled.slots[3] = olv::mnf_slot(4, 0);
    d.compiled.slots[4] = olv::mnf_slot_real(1.5f);
    d.compiled.slots[5] = olv::mnf_slot(1, 2);
    d.compiled.slots[6] = 0;
    d.compiled.slots[7] = 0;
    return d;
  };
  struct Case {
    const char* what;
    std::vector<int> map;
    int a, b, target;
  } cases[] = {
      {"insert", kInsert, -6, 3, 4},
      {"move", kMove5, -1, 3, 4},
      {"five to seven", {0, 1, 2, 3, 4, 7}, -7, 2, 3},
  };
  for (const Case& c : cases) {
    // The sign survives renumbering: with kInsert, -5 becomes -6 and 2 becomes 3. The operator
    // slots {1,5} and {1,2} carry the same operands as the variables on purpose, and must stay
    // unchanged because their kind is not 2. The last map shows that a new number may exceed the
    // old variable count.
    olv::DerivedDefinition d = build(-5, 2);
    int changed = 0, became_new = 0, message = 0;
    ASSERT_EQ(olv::mnf_renumber_definition(d, c.map, changed, became_new, message), 0) << c.what;
    const olv::DerivedDefinition expected = [&] {
      olv::DerivedDefinition e = build(c.a, c.b);
      e.target = int16_t(c.target);
      return e;
    }();
    EXPECT_EQ(encode(d), encode(expected)) << c.what;
  }
  // A value slot that looks like a variable slot is not renumbered: the
  // integer constant 2 | 5 << 16 stands after a constant slot.
  olv::DerivedDefinition d = expression_definition();
  d.target = 1;
  d.compiled.n = 2;
  d.compiled.slots[0] = olv::mnf_slot(3, 0);
  // Under kMove5 variable 5 becomes 1, so a walk that failed to skip the value slot would change
  // this constant. The target still moves from 1 to 2, which proves the definition was processed.
  d.compiled.slots[1] = olv::mnf_slot(2, 5);
  int changed = 0, became_new = 0, message = 0;
  ASSERT_EQ(olv::mnf_renumber_definition(d, kMove5, changed, became_new, message), 0);
  EXPECT_EQ(d.compiled.slots[1], olv::mnf_slot(2, 5));
  EXPECT_EQ(d.target, 2);
}

// An expression cannot just drop an operand as a sum drops a source, so the whole of it becomes
// the constant 0: one text line "0" and two slots, an integer marker and its value. The old slots
// behind them are zeroed too. Execute stays 1 and target 4 becomes 3.
TEST(MnfRenumber, ExpressionOverDeletedVariableBecomesZero) {
  olv::DerivedDefinition d = expression_definition();
  d.target = 4;
  d.compiled.slots[0] = olv::mnf_slot(2, -2);
  int changed = 0, became_new = 0, message = 0;
  ASSERT_EQ(olv::mnf_renumber_definition(d, kDelete2, changed, became_new, message), 0);
  const std::string expected = B("\x04\x00" "\x03\x00") + "RATIO   " " R  " "RATIO" + blanks(11) +
                               "12" " 4" + B("\x01\x00" "\x01\x00") + "0" + blanks(119) +
                               B("\x02\x00" "\x00\x00") + B("\x03\x00" "\x00\x00") +
                               B("\x00\x00\x00\x00") + zeros(340);
  EXPECT_EQ(encode(d), expected);
  EXPECT_EQ(changed, 1);
}

// The definition is checked before anything is changed. Sources 1 and 3 could be renumbered, yet
// the encoded record must come out identical, with changed set to 0.
TEST(MnfRenumber, DamagedDefinitionIsLeftAlone) {
  olv::DerivedDefinition d = sum_definition();
  d.sources[2] = 6;  // beyond the five variables
  const std::string before = encode(d);
  int changed = -1, became_new = -1, message = -1;
  EXPECT_EQ(olv::mnf_renumber_definition(d, kDelete2, changed, became_new, message), -1);
  EXPECT_EQ(message, 319);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(encode(d), before);
}

TEST_F(MnfTest, RenumberFile) {
  // 1: sum of 1, 2, 3 into 5; 2: the same with a source beyond the
  // variables; 3: -A*2 over variable 5 into variable 2 (deleted);
  // 4: new variable from 4.
  std::string r1 = kSumRecord;
  // Only low bytes need setting for the sources, whose high bytes are already zero. The target was
  // FF FF, so both of its bytes are written.
  r1[2] = 5, r1[3] = 0;
  r1[40] = 1, r1[42] = 2, r1[44] = 3;
  std::string r2 = r1;
  r2[44] = 6;
  std::string r3 = kExprRecord;
  r3[2] = 2;
  std::string r4 = kSumRecord;
  r4[38] = 1;
  r4[40] = 4, r4[42] = 0, r4[44] = 0;
  put(header("\x04\x00" "\x01\x00") + r1 + r2 + r3 + r4);

  int damaged = -1, message = -1;
  // A damaged record does not stop the run: the result is 0, the other records are renumbered, and
  // the damage is reported through the count and message 319. Record 2 is copied back unchanged.
  ASSERT_EQ(olv::mnf_renumber_file(kPath, kDelete2, damaged, message), 0);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(message, 319);

  const std::string e1 = B("\x01\x00" "\x04\x00") + "TOTAL   " " R  " "SUM OF 1 3 5    " "10" " 2" +
                         B("\x01\x00" "\x02\x00") + B("\x01\x00" "\x02\x00") + zeros(36) + zeros(432);
  // The deleted target becomes FF FF and the negated variable -5 becomes -4, stored as FC FF. The
  // operator's 5 in the last slot stays.
  const std::string e3 = B("\x04\x00" "\xFF\xFF") + "RATIO   " " R  " "RATIO" + blanks(11) +
                         "12" " 4" + B("\x01\x00" "\x01\x00") + "-A*2" + blanks(116) +
                         B("\x04\x00" "\x00\x00") + B("\x02\x00" "\xFC\xFF") +
                         B("\x03\x00" "\x00\x00") + B("\x02\x00\x00\x00") +
                         B("\x01\x00" "\x05\x00") + zeros(332);
  const std::string e4 = B("\x01\x00" "\xFF\xFF") + "TOTAL   " " R  " "SUM OF 1 3 5    " "10" " 2" +
                         B("\x01\x00" "\x01\x00") + B("\x03\x00") + zeros(38) + zeros(432);
  // Pending rises by one for the definition whose target was deleted.
  EXPECT_EQ(get(), header("\x04\x00" "\x02\x00") + e1 + r2 + e3 + e4);
}

// A missing file is a success, not an error, and none is created.
TEST_F(MnfTest, RenumberWithoutFileOrChange) {
  int damaged = -1, message = -1;
  EXPECT_EQ(olv::mnf_renumber_file(kPath, kDelete2, damaged, message), 0);
  EXPECT_FALSE(present());
  // Nothing moves for variable 1: the file is not rewritten.
  std::string r = kSumRecord;
  r[38] = 1, r[42] = 0, r[44] = 0;
  put(header("\x01\x00" "\x01\x00") + r);
  // Any attempt to replace the file would now fail and return -1, so the result 0 proves that no
  // rewrite was tried.
  pc98::dos_host_calls().rename = failing_rename;
  EXPECT_EQ(olv::mnf_renumber_file(kPath, kDelete2, damaged, message), 0);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(message, 0);
}

}  // namespace
