// Builds the sample data set SAMPLE1 from the savings table of 50
// countries, with the package's own file writers:
//   SAMPLE1.HEN  five real variables with Japanese headings
//   SAMPLE1.DT1  the 50 samples, named by country
//   SAMPLE1.MNF  three derived-variable definitions (not yet computed)
//   SAMPLE1.ANA  one analysis setting per method, in method-code order, so
//                that setting N runs method N
//
//   make_sample CSV_FILE OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/anaset.h"
#include "common/datafiles.h"
#include "common/mnf.h"
#include "common/services.h"
#include "platform/dos.h"

namespace {

struct SampleVariable {
  const char* name;
  const char* heading;
  const char* digits;
  const char* decimals;
};

// In the order of the table's columns.
const SampleVariable kVariables[] = {
    {"SR", "貯蓄率", " 6", " 2"},
    {"POP15", "１５歳未満人口率", " 6", " 2"},
    {"POP75", "７５歳以上人口率", " 5", " 2"},
    {"DPI", "可処分所得", " 8", " 2"},
    {"DDPI", "所得の伸び率", " 6", " 2"},
};
constexpr int kCount = 5;
const char kHeading[] = "ライフサイクル貯蓄仮説　５０か国";

// The fields of one line of the table; quoted fields lose their quotes.
std::vector<std::string> split_csv(const std::string& line) {
  std::vector<std::string> fields;
  std::string cur;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      fields.push_back(cur);
      cur.clear();
    } else if (c != '\r' && c != '\n') {
      cur += c;
    }
  }
  fields.push_back(cur);
  return fields;
}

void set_text(char* field, size_t width, const char* text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text, std::strlen(text));
}

// A derived variable made from source variables by one of the methods.
olv::DerivedDefinition derived(int method, const char* name, const char* heading,
                               std::vector<int16_t> sources) {
  olv::DerivedDefinition d;
  d.method = int16_t(method);
  d.target = -1;
  set_text(d.name, sizeof d.name, name);
  set_text(d.type, sizeof d.type, " R");
  set_text(d.heading, sizeof d.heading, heading);
  std::memcpy(d.digits, "12", 2);
  std::memcpy(d.decimals, " 3", 2);
  d.execute = 1;
  d.count = int16_t(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) d.sources[i] = sources[i];
  return d;
}

olv::AnalysisSetting setting(int method, const char* title) {
  olv::AnalysisSetting a;
  a.method = int16_t(method);
  set_text(a.title, sizeof a.title, title);
  return a;
}

// One setting per method, in method-code order.
std::vector<olv::AnalysisSetting> settings() {
  std::vector<olv::AnalysisSetting> all;
  olv::AnalysisSetting corr = setting(olv::kMethodCorrelation, "全変数の相関係数行列");
  corr.list.n = 5;
  for (int k = 0; k < 5; ++k) corr.list.variables[k] = int16_t(k + 1);
  all.push_back(corr);

  olv::AnalysisSetting mreg = setting(olv::kMethodMultipleRegression, "貯蓄率の重回帰（変数選択）");
  mreg.multiple.objective = 1;
  mreg.multiple.n = 4;
  for (int k = 0; k < 4; ++k) mreg.multiple.explanatory[k] = int16_t(k + 2);
  mreg.multiple.selection = 2;
  mreg.multiple.fin = 2.0f;
  mreg.multiple.fout = 2.0f;
  all.push_back(mreg);

  olv::AnalysisSetting sreg = setting(olv::kMethodSimpleRegression, "貯蓄率と可処分所得の単回帰");
  sreg.simple.x = 4;
  sreg.simple.y = 1;
  all.push_back(sreg);

  olv::AnalysisSetting stats = setting(olv::kMethodBasicStatistics, "全変数の基本統計量");
  stats.list = corr.list;
  all.push_back(stats);

  olv::AnalysisSetting pca = setting(olv::kMethodPrincipalComponents, "説明変数の主成分分析");
  pca.component.n = 4;
  for (int k = 0; k < 4; ++k) pca.component.variables[k] = int16_t(k + 2);
  pca.component.matrix = 1;
  pca.component.max_axes = 4;
  all.push_back(pca);
  return all;
}

int fail(const char* what) {
  std::fprintf(stderr, "make_sample: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: make_sample CSV_FILE OUTPUT_FOLDER");
  FILE* in = std::fopen(argv[1], "r");
  if (!in) return fail("cannot read the table");
  setenv("OLV_DRIVE_S", argv[2], 1);
  pc98::mach_use_private();

  olv::VariableFile hen;
  std::memset(hen.heading, ' ', sizeof hen.heading);
  std::memcpy(hen.heading, kHeading, std::strlen(kHeading));
  for (const auto& v : kVariables) {
    olv::VariableLine line;
    olv::hen_make_line(line, v.name, 'R', v.heading, v.digits, v.decimals);
    hen.lines.push_back(line);
  }

  std::vector<olv::SampleRecord> records;
  char buf[512];
  bool header = true;
  while (std::fgets(buf, sizeof buf, in)) {
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f = split_csv(buf);
    if (f.size() != kCount + 1) continue;
    olv::SampleRecord r;
    olv::dt1_blank_record(r, kCount);
    std::memcpy(r.name, f[0].data(), f[0].size() < 16 ? f[0].size() : 16);
    for (int k = 1; k <= kCount; ++k) olv::dt1_set_real(r, k, std::strtof(f[k].c_str(), nullptr));
    records.push_back(r);
  }
  std::fclose(in);
  if (records.size() != 50) return fail("the table does not hold 50 countries");
  hen.samples = int(records.size());

  int message = 0;
  if (olv::hen_write_file("S:\\SAMPLE1.HEN", hen, message) != 0) return fail("cannot write SAMPLE1.HEN");
  if (olv::dt1_write_file("S:\\SAMPLE1.DT1", kCount, records, message) != 0)
    return fail("cannot write SAMPLE1.DT1");

  pc98::dos_delete("S:\\SAMPLE1.MNF");
  for (const auto& d : {derived(olv::kDerivedMean, "DEPEND", "従属人口率の平均", {2, 3}),
                        derived(olv::kDerivedNaturalLog, "LNDPI", "可処分所得の対数", {4}),
                        derived(olv::kDerivedStandard, "ZSR", "貯蓄率の標準値", {1})})
    if (olv::mnf_write_definition("S:\\SAMPLE1.MNF", 0, d, message) <= 0)
      return fail("cannot write SAMPLE1.MNF");

  pc98::dos_delete("S:\\SAMPLE1.ANA");
  for (const auto& a : settings())
    if (olv::anaset_write_setting("S:\\SAMPLE1.ANA", 0, a, message) <= 0)
      return fail("cannot write SAMPLE1.ANA");
  return 0;
}
