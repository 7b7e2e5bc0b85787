// The sample data set built at build time reads back through the shared
// readers and holds the values of its table, as IEEE single.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/anaset.h"
#include "common/datafiles.h"
#include "common/mnf.h"
#include "platform/machine.h"

namespace {

struct Row {
  std::string country;
  std::vector<double> values;
};

// The table, read here independently of the builder.
std::vector<Row> read_table() {
  std::ifstream in(std::string(OLV_SOURCE_DIR) + "/resources/sample/lifecycle-savings.csv");
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    Row r;
    size_t close = line.find('"', 1);
    r.country = line.substr(1, close - 1);
    std::stringstream rest(line.substr(close + 2));
    std::string cell;
    while (std::getline(rest, cell, ',')) r.values.push_back(std::stod(cell));
    rows.push_back(r);
  }
  return rows;
}

class SampleData : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("OLV_DRIVE_A", (std::string(OLV_BINARY_DIR) + "/sample").c_str(), 1);
    pc98::mach_use_private();
  }
};

TEST_F(SampleData, VariablesAndSamplesHoldTheTable) {
  std::vector<Row> table = read_table();
  ASSERT_EQ(table.size(), 50u);

  olv::VariableFile hen;
  int message = 0;
  ASSERT_EQ(olv::hen_load_file("A:\\SAMPLE1.HEN", olv::kHenCountHeader, hen, message), 0) << message;
  ASSERT_EQ(hen.lines.size(), 5u);
  EXPECT_EQ(hen.samples, 50);
  const char* names[] = {"SR      ", "POP15   ", "POP75   ", "DPI     ", "DDPI    "};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(std::string(hen.lines[k].name, 8), names[k]);
    EXPECT_EQ(hen.lines[k].type, 'R');
    // Digits and decimals fit every value of the column.
    int digits = olv::hen_line_digits(hen.lines[k]);
    int decimals = olv::hen_line_decimals(hen.lines[k]);
    for (const Row& r : table) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", decimals, r.values[k]);
      EXPECT_LE(int(std::strlen(text)), digits) << names[k] << " " << text;
    }
  }

  std::vector<olv::SampleRecord> records;
  ASSERT_EQ(olv::dt1_load_file("A:\\SAMPLE1.DT1", 5, 50, records, message), 0) << message;
  for (size_t s = 0; s < table.size(); ++s) {
    std::string name(records[s].name, 16);
    EXPECT_EQ(name, table[s].country + std::string(16 - table[s].country.size(), ' '));
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(olv::dt1_get_real(records[s], k), float(table[s].values[k - 1]))
          << table[s].country << " variable " << k;
  }
}

TEST_F(SampleData, SettingNRunsMethodN) {
  int message = 0;
  olv::AnalysisSettingsHeader header;
  int records = 0;
  ASSERT_EQ(olv::anaset_read_header("A:\\SAMPLE1.ANA", header, records, message), 0);
  ASSERT_EQ(header.count, 5);
  for (int n = 1; n <= 5; ++n) {
    olv::AnalysisSetting s;
    ASSERT_EQ(olv::anaset_read_setting("A:\\SAMPLE1.ANA", n, 0, 5, s, message), 0) << n;
    EXPECT_EQ(s.method, n);
  }
  olv::AnalysisSetting mreg;
  ASSERT_EQ(olv::anaset_read_setting("A:\\SAMPLE1.ANA", 2, 0, 5, mreg, message), 0);
  EXPECT_EQ(mreg.multiple.objective, 1);
  EXPECT_EQ(mreg.multiple.n, 4);
  EXPECT_EQ(mreg.multiple.selection, 2);
  olv::AnalysisSetting sreg;
  ASSERT_EQ(olv::anaset_read_setting("A:\\SAMPLE1.ANA", 3, 0, 5, sreg, message), 0);
  EXPECT_EQ(sreg.simple.x, 4);
  EXPECT_EQ(sreg.simple.y, 1);
}

TEST_F(SampleData, DerivedDefinitionsAreWholeAndPending) {
  int message = 0;
  olv::DerivedDefinitionsHeader header;
  int records = 0;
  ASSERT_EQ(olv::mnf_read_header("A:\\SAMPLE1.MNF", header, records, message), 0);
  EXPECT_EQ(header.count, 3);
  EXPECT_EQ(header.pending, 3);
  for (int i = 1; i <= 3; ++i) {
    olv::DerivedDefinition d;
    ASSERT_EQ(olv::mnf_read_definition("A:\\SAMPLE1.MNF", i, 5, d, message), 0) << i;
    EXPECT_FALSE(d.damaged);
    EXPECT_EQ(d.target, -1);
    EXPECT_EQ(d.execute, 1);
  }
}

}  // namespace
