// The variable table without a screen: range operations with their old
// numbers, the registration tests, and the new order of the data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "programs/variables/vardef.h"

namespace {

using namespace olv;

// A table of one-letter variables "A", "B", ... with old numbers 1 .. n.
VariableTable& letters(const std::string& names) {
  VariableTable& t = vardef_table();
  vardef_table_clear(t);
  t.count = int(names.size());
  for (int i = 1; i <= t.count; ++i) {
    t.rows[i][0] = names[size_t(i - 1)];
    vardef_set_type(t.rows[i], 'I');
  }
  vardef_table_renumber(t);
  return t;
}

std::string order(const VariableTable& t) {
  std::string s;
  for (int i = 1; i <= t.count; ++i) s += t.rows[i][0] == ' ' ? '_' : t.rows[i][0];
  return s;
}

std::string olds(const VariableTable& t) {
  std::string s;
  for (int i = 1; i <= t.count; ++i) s += char('0' + t.old_number[i]);
  return s;
}

struct MoveCase {
  int a, b, c;
  const char* order;
  const char* olds;
};

TEST(VardefTable, MoveKeepsOldNumbersWithTheirRows) {
  const MoveCase cases[] = {
      {2, 3, 5, "ADBCE", "14235"},  // before E
      {4, 5, 2, "ADEBC", "14523"},  // before B
      {5, 5, 1, "EABCD", "51234"},  // last to the front
      {1, 2, 6, "CDEAB", "34512"},  // to the end
  };
  for (const MoveCase& m : cases) {
    VariableTable& t = letters("ABCDE");
    ASSERT_EQ(vardef_move_rows(t, m.a, m.b, m.c), 0);
    EXPECT_EQ(order(t), m.order) << m.a << "-" << m.b << " to " << m.c;
    EXPECT_EQ(olds(t), m.olds);
  }
  // A destination within the range is refused and nothing moves.
  VariableTable& t = letters("ABCDE");
  EXPECT_EQ(vardef_move_rows(t, 2, 4, 3), -1);
  EXPECT_EQ(order(t), "ABCDE");
}

TEST(VardefTable, DeleteInsertCopy) {
  VariableTable& t = letters("ABCDE");
  ASSERT_EQ(vardef_delete_rows(t, 2, 3), 0);
  EXPECT_EQ(order(t), "ADE");
  EXPECT_EQ(olds(t), "145");
  EXPECT_EQ(t.rows[4][0], ' ');   // the freed rows are blank with old number 0
  EXPECT_EQ(t.old_number[4], 0);

  ASSERT_EQ(vardef_insert_rows(t, 2, 2), 0);
  EXPECT_EQ(order(t), "A__DE");
  EXPECT_EQ(olds(t), "10045");

  VariableTable& c = letters("ABCD");
  ASSERT_EQ(vardef_copy_rows(c, 3, 4, 1), 0);   // copies get old number 0
  EXPECT_EQ(order(c), "CDABCD");
  EXPECT_EQ(olds(c), "001234");
  VariableTable& d = letters("ABCD");
  ASSERT_EQ(vardef_copy_rows(d, 1, 2, 5), 0);
  EXPECT_EQ(order(d), "ABCDAB");
  EXPECT_EQ(vardef_copy_rows(d, 1, 3, 2), -1);
}

TEST(VardefTable, InsertBeyondThreeHundredIsRefused) {
  VariableTable& t = letters("AB");
  t.count = 298;
  EXPECT_EQ(vardef_insert_rows(t, 1, 3), 103);
  EXPECT_EQ(t.count, 298);
  EXPECT_EQ(t.rows[1][0], 'A');
  EXPECT_EQ(vardef_insert_rows(t, 1, 2), 0);
  EXPECT_EQ(t.count, 300);
  EXPECT_EQ(vardef_copy_rows(t, 3, 3, 1), 103);
}

TEST(VardefTable, RegistrationTests) {
  VariableTable& t = letters("ABXX");
  EXPECT_EQ(vardef_first_blank_name(t, t.count), 0);
  EXPECT_EQ(vardef_first_duplicate(t, t.count), 4);   // the second X
  t.rows[2][0] = ' ';
  EXPECT_EQ(vardef_first_blank_name(t, t.count), 2);

  VariableTable& u = letters("ABC");
  std::memset(u.rows[2] + 9, ' ', 1);
  std::memset(u.rows[2] + 28, ' ', 4);
  std::memset(u.rows[3] + 9, ' ', 1);
  std::memset(u.rows[3] + 28, ' ', 4);
  EXPECT_EQ(vardef_first_untyped(u, u.count), 2);
  vardef_fill_untyped(u, u.count, 'R');
  EXPECT_EQ(vardef_first_untyped(u, u.count), 0);
  EXPECT_EQ(std::string(u.rows[2] + 28, 4), "12 3");   // the fill gives 3 decimals
  EXPECT_EQ(std::string(u.rows[1] + 28, 4), " 9  ");   // typed rows stay
  vardef_set_type(u.rows[1], 'R');
  EXPECT_EQ(std::string(u.rows[1] + 28, 4), "12 2");   // typing R gives 2
}

TEST(VardefTable, NewOrderOfTheData) {
  VariableTable& t = letters("ABCDE");
  ASSERT_EQ(vardef_delete_rows(t, 2, 2), 0);        // A C D E
  ASSERT_EQ(vardef_move_rows(t, 4, 4, 1), 0);       // E A C D
  ASSERT_EQ(vardef_insert_rows(t, 5, 1), 0);        // E A C D _
  t.rows[5][0] = 'N';
  vardef_set_type(t.rows[5], 'R');
  EXPECT_EQ(vardef_new_position(t, 5, t.count), 1);
  EXPECT_EQ(vardef_new_position(t, 2, t.count), -1);
  const std::vector<int> map = vardef_build_map(t, 5);
  EXPECT_EQ(map, (std::vector<int>{0, 2, 0, 3, 4, 1}));

  SampleRecord r;
  std::memcpy(r.name, "S1              ", 16);
  r.number = 7;
  r.reserved = 0;
  r.cells = {11, 22, 33, 44, 55};
  const std::vector<SampleRecord> out = vardef_reorder_records(t, {r});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].number, 7);
  EXPECT_EQ(std::string(out[0].name, 16), "S1              ");
  EXPECT_EQ(out[0].cells, (std::vector<uint32_t>{55, 11, 33, 44, 0}));
}

}  // namespace
