// olv_h run headless from key scripts: a new data set defined and
// registered; variables moved, deleted and inserted in a data set with
// data, which keeps NAME.DT1, NAME.MNF and NAME.ANA in step; a registration
// that cannot put its files in place leaves every file as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/support/run_program.h"

namespace {

using namespace olvtest;

const std::string kProgram = std::string(OLV_BINARY_DIR) + "/bin/olv_h";

// OLV.DEV with the analysis name current, colour display, every directory A:\.
std::string env_file(const std::string& name) {
  std::string dir = "A:\\" + std::string(27, ' ');
  std::string line1 = name + std::string(8 - name.size(), ' ') + "00" + dir + dir + "000     \r\n";
  std::string line2 = dir + dir + std::string(18, ' ') + "\r\n";
  return line1 + line2;
}

std::string pad(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

// A line of NAME.HEN; heading as Shift-JIS bytes.
std::string hen_line(const std::string& name, char type, const std::string& heading,
                     const std::string& digits, const std::string& decimals) {
  return pad(name, 8) + " " + type + "  " + pad(heading, 16) + digits + decimals +
         std::string(6, ' ') + "\r\n";
}

std::string hen_head(int variables, int samples, const std::string& heading) {
  char counts[11];
  std::snprintf(counts, sizeof counts, "%5d%5d", variables, samples);
  return std::string(counts) + std::string(28, ' ') + "\r\n" + pad(heading, 38) + "\r\n";
}

void put16(std::string& s, size_t at, int v) {
  s[at] = char(v & 0xff);
  s[at + 1] = char((v >> 8) & 0xff);
}
std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char((v >> (8 * i)) & 0xff);
  return s;
}
uint32_t float_bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
std::string dt1_record(int s, const std::vector<uint32_t>& cells) {
  std::string r = pad("S" + std::to_string(s), 16) + le32(uint32_t(s)) + le32(0);
  for (uint32_t c : cells) r += le32(c);
  return r;
}

void write(const HeadlessRun& h, const std::string& name, const std::string& bytes) {
  std::ofstream(h.dir / name, std::ios::binary) << bytes;
}
std::string read(const HeadlessRun& h, const std::string& name) { return slurp(h.dir / name); }

TEST(VardefRun, NewDataSetDefinedAndRegistered) {
  HeadlessRun h;
  write(h, "OLV.DEV", env_file("SAMPLE1"));
  const std::string script = U(u8R"(
    "1" "TEST1" F1
    "売上データ" RET
    "height" RET "i" "身長" RET " 5"
    "WEIGHT" RET "R" "体重" RET RET " 1"
    "AGE" RET F6
    SNAP typed F1 F1 SNAP registered F10 "e")");
  RunResult r = h.run(kProgram, script);
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string expected =
      hen_head(3, 0, "売上データ") + hen_line("HEIGHT", 'I', "身長", " 5", "  ") +
      hen_line("WEIGHT", 'R', "体重", "12", " 1") + hen_line("AGE", 'I', "", " 9", "  ");
  EXPECT_EQ(read(h, "TEST1.HEN"), expected);
  EXPECT_EQ(read(h, "OLV.DEV").substr(0, 8), "TEST1   ");
  EXPECT_FALSE(fs::exists(h.dir / "TEST1.DT1"));

  const std::string typed = h.screen("typed");
  EXPECT_EQ(line_of(typed, 1).find(U(u8"変数情報の新規入力・修正")), 9u);
  EXPECT_EQ(line_of(typed, 5).rfind(U(u8"  1HEIGHT   I  身長             5"), 0), 0u);
  EXPECT_EQ(line_of(h.screen("registered"), 23).rfind(U(u8"登録終了しました"), 0), 0u);
}

TEST(VardefRun, NewNameRefusedAndNewAnalysisLeftUnregistered) {
  HeadlessRun h;
  write(h, "OLV.DEV", env_file("SAMPLE1"));
  write(h, "OLD.HEN", hen_head(0, 0, ""));
  const std::string script = R"(
    "1" "A-B" F1 SNAP hyphen F2 "OLD" F1 SNAP exists F2 " X" F1 SNAP blank
    F2 F1 SNAP empty F2 "NEWX" F1 F10 "e")";
  RunResult r = h.run(kProgram, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(line_of(h.screen("hyphen"), 23).find(" 50 "), std::string::npos);
  EXPECT_NE(line_of(h.screen("exists"), 23).find(" 17 "), std::string::npos);
  EXPECT_NE(line_of(h.screen("blank"), 23).find(" 50 "), std::string::npos);
  EXPECT_NE(line_of(h.screen("empty"), 23).find(" 21 "), std::string::npos);
  // Leaving the new analysis before registering deletes its NAME.HEN and
  // makes the previous analysis current again.
  EXPECT_FALSE(fs::exists(h.dir / "NEWX.HEN"));
  EXPECT_EQ(read(h, "OLV.DEV").substr(0, 8), "SAMPLE1 ");
}

// A data set DS of four variables A (I), B (R), C (I), D (R) and 3 samples,
// with a sum over A and C into D, a correlation over B and D and a simple
// regression of A on D.
struct DataSet {
  std::string hen, dt1, mnf, ana;
};

uint32_t cell(int v, int s) {
  switch (v) {
    case 1: return uint32_t(10 + s);
    case 2: return float_bits(1.5f * float(s));
    case 3: return uint32_t(100 * s);
    default: return float_bits(0.25f + float(s));
  }
}

DataSet make_data_set() {
  DataSet d;
  d.hen = hen_head(4, 3, "DATA") + hen_line("A", 'I', "", " 9", "  ") +
          hen_line("B", 'R', "", "12", " 2") + hen_line("C", 'I', "", " 9", "  ") +
          hen_line("D", 'R', "", "12", " 2");
  for (int s = 1; s <= 3; ++s) d.dt1 += dt1_record(s, {cell(1, s), cell(2, s), cell(3, s), cell(4, s)});
  std::string header(512, '\0'), def(512, '\0');
  put16(header, 0, 1);
  put16(def, 0, 1);      // sum
  put16(def, 2, 4);      // into D
  std::memcpy(&def[4], "SUMAC    R  ", 12);
  std::memcpy(&def[16], "                12 2", 20);
  put16(def, 36, 1);     // execute
  put16(def, 38, 2);     // two sources
  put16(def, 40, 1);
  put16(def, 42, 3);
  d.mnf = header + def;
  std::string aheader(512, '\0'), corr(512, '\0'), simple(512, '\0');
  put16(aheader, 0, 2);
  put16(corr, 0, 1);
  std::memcpy(&corr[2], pad("CORR", 30).data(), 30);
  put16(corr, 32, 2);
  put16(corr, 34, 2);
  put16(corr, 36, 4);
  put16(simple, 0, 3);
  std::memcpy(&simple[2], pad("SIMPLE", 30).data(), 30);
  put16(simple, 32, 4);  // X
  put16(simple, 34, 1);  // Y
  put16(simple, 36, 2);
  put16(simple, 38, 4);
  d.ana = aheader + corr + simple;
  return d;
}

void write_data_set(const HeadlessRun& h, const DataSet& d) {
  write(h, "OLV.DEV", env_file("DS"));
  write(h, "DS.HEN", d.hen);
  write(h, "DS.DT1", d.dt1);
  write(h, "DS.MNF", d.mnf);
  write(h, "DS.ANA", d.ana);
}

int16_t get16(const std::string& s, size_t at) {
  return int16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}

TEST(VardefRun, MovesDeletesAndInsertsKeepTheFilesInStep) {
  HeadlessRun h;
  const DataSet d = make_data_set();
  write_data_set(h, d);
  // Move D before A (D A B C), delete B (D A C), insert a row before A
  // (D _ A C) and name it NEW, a real variable; register.
  const std::string script = R"(
    "2"
    F9 F4 DOWN DOWN DOWN F1 F1 UP UP UP F1
    F9 F3 DOWN DOWN F1 F1
    F9 F2 DOWN F1 F1
    DOWN "NEW" RET "R" SNAP named F1 F1 SNAP registered F10 "e")";
  RunResult r = h.run(kProgram, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line_of(h.screen("registered"), 23).rfind(U(u8"登録終了しました"), 0), 0u);

  EXPECT_EQ(read(h, "DS.HEN"), hen_head(4, 3, "DATA") + hen_line("D", 'R', "", "12", " 2") +
                                   hen_line("NEW", 'R', "", "12", " 2") +
                                   hen_line("A", 'I', "", " 9", "  ") +
                                   hen_line("C", 'I', "", " 9", "  "));
  std::string dt1;
  for (int s = 1; s <= 3; ++s) dt1 += dt1_record(s, {cell(4, s), 0u, cell(1, s), cell(3, s)});
  EXPECT_EQ(read(h, "DS.DT1"), dt1);

  // The sum now runs over A (3) and C (4) into D (1).
  const std::string mnf = read(h, "DS.MNF");
  ASSERT_EQ(mnf.size(), 1024u);
  EXPECT_EQ(get16(mnf, 512 + 2), 1);
  EXPECT_EQ(get16(mnf, 512 + 38), 2);
  EXPECT_EQ(get16(mnf, 512 + 40), 3);
  EXPECT_EQ(get16(mnf, 512 + 42), 4);
  // The correlation over B and D keeps D (now 1) alone; the regression of
  // A on D becomes X 1, Y 3.
  const std::string ana = read(h, "DS.ANA");
  ASSERT_EQ(ana.size(), 1536u);
  EXPECT_EQ(get16(ana, 512 + 32), 1);
  EXPECT_EQ(get16(ana, 512 + 34), 1);
  EXPECT_EQ(get16(ana, 512 + 36), 0);
  EXPECT_EQ(get16(ana, 1024 + 32), 1);
  EXPECT_EQ(get16(ana, 1024 + 34), 3);
  EXPECT_EQ(ana.substr(1024 + 36, 476), d.ana.substr(1024 + 36, 476));
  // No work or staging file is left behind.
  for (const char* name : {"WDT1.WK", "WMNF01.WK", "WANA01.WK", "WHEN.WK", "DS.$DT", "DS.#HE"})
    EXPECT_FALSE(fs::exists(h.dir / name)) << name;
}

TEST(VardefRun, TypeOfVariableWithDataCannotChange) {
  HeadlessRun h;
  write_data_set(h, make_data_set());
  const std::string script = R"("2" RET "R" SNAP refused F10 "e")";
  RunResult r = h.run(kProgram, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(line_of(h.screen("refused"), 23).find("102"), std::string::npos);
  EXPECT_EQ(read(h, "DS.HEN"), make_data_set().hen);
}

TEST(VardefRun, FailedReplaceLeavesEveryFileAsItWas) {
  HeadlessRun h;
  const DataSet d = make_data_set();
  write_data_set(h, d);
  // A directory where the old NAME.HEN is to be set aside: NAME.DT1, NAME.MNF
  // and NAME.ANA are already in place when NAME.HEN cannot follow.
  fs::create_directory(h.dir / "DS.#HE");
  const std::string script = R"(
    "2" F9 F3 DOWN F1 F1 F1 F1 SNAP failed F10 F2 "e")";
  RunResult r = h.run(kProgram, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string failed = h.screen("failed");
  EXPECT_EQ(line_of(failed, 23).rfind(U(u8" ファイルオープンができません"), 0), 0u);
  EXPECT_NE(line_of(failed, 1).find(U(u8"変数情報の新規入力・修正")), std::string::npos);
  // The editor kept the user's table: B is gone from the page.
  EXPECT_EQ(line_of(failed, 6).substr(0, 4), "  2C");
  EXPECT_EQ(read(h, "DS.HEN"), d.hen);
  EXPECT_EQ(read(h, "DS.DT1"), d.dt1);
  EXPECT_EQ(read(h, "DS.MNF"), d.mnf);
  EXPECT_EQ(read(h, "DS.ANA"), d.ana);
  for (const char* name : {"DS.$DT", "DS.$MN", "DS.$AN", "DS.$HE", "DS.#DT", "DS.#MN", "DS.#AN"})
    EXPECT_FALSE(fs::exists(h.dir / name)) << name;
}

}  // namespace
