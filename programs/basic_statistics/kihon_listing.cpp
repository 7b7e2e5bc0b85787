// okihon listing: the statistics of all chosen variables as ruled tables
// through the print spool WPRNFILE.WK, and the same tables without rules
// and page breaks in a text file.  The layout follows the paper size.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/console.h"
#include "common/printer.h"
#include "common/services.h"
#include "kit/analysis_kit.h"
#include "kit/result_screen.h"
#include "platform/dos.h"
#include "programs/basic_statistics/kihon.h"

namespace olv {
namespace {

constexpr char kSpool[] = "WPRNFILE.WK";
constexpr char kCrLf[] = "\r\n";
constexpr int kValueWidth = 12;
constexpr int kHeadLineWidth = 78;

struct Layout {
  int per_page;        // variables a page (print)
  int right_margin;    // print
  int title_width;
  int page_column;
  bool one_table;
};
const Layout kLayouts[4] = {
    {50, 100, 102, 75, false},   // A4 portrait (and any other value)
    {30, 150, 125, 120, false},  // A4 landscape
    {65, 140, 110, 105, false},  // B4 portrait
    {40, 180, 155, 150, true},   // B4 landscape: one table of eight values
};

const Layout& layout_of(int paper) { return kLayouts[paper >= 0 && paper <= 3 ? paper : 0]; }

// The statistics and heads of the tables: cells 0-3 the first table, 4-7
// the second; the one-table layout takes all eight.
using StatField = double BasicStatRecord::*;
struct Column {
  StatField field;
  const char* head;   // 12 bytes
};
const Column kColumns[8] = {
    {&BasicStatRecord::sum, "合　計　値　"},
    {&BasicStatRecord::maximum, "最　大　値　"},
    {&BasicStatRecord::minimum, "最　小　値　"},
    {&BasicStatRecord::mean, "平　均　値　"},
    {&BasicStatRecord::standard_deviation, "　標準偏差　"},
    {&BasicStatRecord::coefficient_of_variation, "　変動係数　"},
    {&BasicStatRecord::skewness, "ひ　ず　み　"},
    {&BasicStatRecord::kurtosis, "と　が　り　"},
};
constexpr char kNumberHead[] = "N O ";
constexpr char kLabelHead[] = "変数名　　　　　";

// The cells of one table: first column and how many.
struct Table {
  int first;
  int cells;
};

// Ruled-line characters (PC-98 Shift-JIS) of a line kind.
struct RuleChars {
  uint16_t left, horizontal, junction, right;
};
const RuleChars kTopRule = {0x86B1, 0x86A3, 0x86D1, 0x86B5};
const RuleChars kHeadRule = {0x86C5, 0x86A3, 0x86E1, 0x86CD};
const RuleChars kThinRule = {0x86C2, 0x86A2, 0x86DE, 0x86CA};
const RuleChars kBottomRule = {0x86B9, 0x86A3, 0x86D9, 0x86BD};
constexpr uint16_t kRowEdge = 0x86A5;
constexpr uint16_t kRowSeparator = 0x86A4;

void put_char(std::string& line, uint16_t code) { report_put_char(line, code); }

std::string repeat(uint16_t code, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) put_char(s, code);
  return s;
}

// The texts of the cells of a row: number (4 bytes), label (16), values (12).
struct RowCells {
  std::string number, label, values[8];
};

RowCells variable_cells(int w, int decimals) {
  const BasicRun& run = basic_run();
  RowCells cells;
  char text[32];
  std::snprintf(text, sizeof text, "%3d ", w + 1);
  cells.number = text;
  std::snprintf(text, sizeof text, "%-16.16s", hen_label(run.chosen[w]));
  cells.label = text;
  for (int j = 0; j < 8; ++j)
    cells.values[j] = result_format_value(run.records[w].*kColumns[j].field, kValueWidth, decimals);
  return cells;
}

RowCells head_cells() {
  RowCells cells;
  cells.number = kNumberHead;
  cells.label = kLabelHead;
  for (int j = 0; j < 8; ++j) cells.values[j] = kColumns[j].head;
  return cells;
}

RowCells empty_cells() {
  RowCells cells;
  cells.number = std::string(4, ' ');
  cells.label = std::string(16, ' ');
  for (auto& v : cells.values) v = std::string(kValueWidth, ' ');
  return cells;
}

// A row of the printed table: cells between ruled edges and separators.
std::string basic_build_row(const RowCells& cells, const Table& table) {
  std::string line;
  put_char(line, kRowEdge);
  line += cells.number;
  put_char(line, kRowSeparator);
  line += cells.label;
  for (int j = 0; j < table.cells; ++j) {
    put_char(line, kRowSeparator);
    line += cells.values[table.first + j];
  }
  put_char(line, kRowEdge);
  return line + kCrLf;
}

// A rule over the same cells as the rows.
std::string basic_build_rule(const RuleChars& chars, const Table& table) {
  std::string line;
  put_char(line, chars.left);
  line += repeat(chars.horizontal, 2);
  put_char(line, chars.junction);
  line += repeat(chars.horizontal, 8);
  for (int j = 0; j < table.cells; ++j) {
    put_char(line, chars.junction);
    line += repeat(chars.horizontal, 6);
  }
  put_char(line, chars.right);
  return line + kCrLf;
}

std::string basic_write_bottom(const Table& table) { return basic_build_rule(kBottomRule, table); }

// A row of the text file: two blanks in place of each ruled character.
std::string file_row(const RowCells& cells, const Table& table, bool blank_end) {
  std::string line = "  " + cells.number + "  " + cells.label;
  for (int j = 0; j < table.cells; ++j) line += "  " + cells.values[table.first + j];
  if (blank_end) line += "  ";
  return line + kCrLf;
}

std::string line_ends(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kCrLf;
  return s;
}

// A line of blanks with texts placed at byte columns.
void place(std::string& line, int column, const std::string& text) {
  report_place(line, column, text);
}

// What the heads of the first page tell about the data set.
struct HeadFacts {
  std::string heading;   // 36 bytes
  int samples = 0;
  int variables = 0;
};

std::string fact_line(const char* label, const std::string& value) {
  return report_fact_line(label, value, kHeadLineWidth);
}

std::string fact_lines(const HeadFacts& facts, bool empty_between) {
  char count[16];
  const std::string gap = empty_between ? kCrLf : "";
  std::string s = fact_line("解析ファイル名", std::string(env_settings().analysis_name, 8)) + gap;
  s += fact_line("解析見出し名", facts.heading) + gap;
  std::snprintf(count, sizeof count, "%5d", facts.samples);
  s += fact_line("データ数", count) + gap;
  std::snprintf(count, sizeof count, "%5d", facts.variables);
  s += fact_line("変数の数", count);
  return s;
}

// Head kinds: 1 first table, 2 second table on a new page, 3 second table
// on the same page.
enum HeadKind : int { kHeadFirst = 1, kHeadSecondNewPage = 2, kHeadSecondSamePage = 3 };

std::string basic_print_page_head(const HeadFacts& facts, int page, int kind, int paper,
                                  const Table& table) {
  const Layout& layout = layout_of(paper);
  std::string s;
  if (kind == kHeadFirst || kind == kHeadSecondNewPage) {
    const int ends = (paper == 1 || paper == 3) ? 3 : 2;
    s += line_ends(ends) + line_ends(ends);
    std::string title(size_t(layout.title_width), ' ');
    place(title, 20, "基本統計量の結果一覧");
    place(title, layout.page_column - 5, "page");
    char number[16];
    std::snprintf(number, sizeof number, "%4d", page);
    place(title, layout.page_column, number);
    s += title + kCrLf + line_ends(3);
  }
  if (page == 1 && kind != kHeadSecondSamePage)
    s += fact_lines(facts, true);
  else
    s += line_ends(7);
  s += line_ends(2);
  s += basic_build_rule(kTopRule, table);
  s += basic_build_row(empty_cells(), table);
  s += basic_build_row(head_cells(), table);
  s += basic_build_row(empty_cells(), table);
  s += basic_build_rule(kHeadRule, table);
  return s;
}

std::string basic_file_head(const HeadFacts& facts, int page, int kind, const Table& table) {
  std::string s;
  if (kind == kHeadFirst || kind == kHeadSecondNewPage) {
    std::string title(kHeadLineWidth, ' ');
    place(title, 20, "基本統計量の結果一覧");
    title.resize(kHeadLineWidth, ' ');
    s += title + kCrLf + line_ends(1);
  }
  if (page == 1 && kind != kHeadSecondSamePage)
    s += fact_lines(facts, false);
  else
    s += line_ends(2);
  s += line_ends(1);
  s += file_row(head_cells(), table, false);
  s += line_ends(1);
  return s;
}

HeadFacts head_facts() {
  const BasicRun& run = basic_run();
  HeadFacts facts;
  facts.heading = std::string(hen_label_heading());
  facts.heading.resize(36, ' ');
  facts.samples = run.samples;
  facts.variables = run.variables;
  return facts;
}

// The facts of NAME.HEN as the listing reads them.
int read_head_facts(HeadFacts& facts) {
  return report_read_facts(facts.heading, facts.samples, facts.variables);
}

std::string print_text(int decimals, int paper, const HeadFacts& facts) {
  const BasicRun& run = basic_run();
  const Layout& layout = layout_of(paper);
  const int per = layout.per_page;
  const int last = run.count - 1;
  const Table first_table = layout.one_table ? Table{0, 8} : Table{0, 4};
  const Table second_table{4, 4};
  int page = 1;
  std::string s = basic_print_page_head(facts, page, kHeadFirst, paper, first_table);
  for (int w = 0; w <= last; ++w) {
    s += basic_build_row(variable_cells(w, decimals), first_table);
    const bool block_end = w % per == per - 1;
    if (w != last && !block_end) {
      s += basic_build_rule(kThinRule, first_table);
      continue;
    }
    s += basic_write_bottom(first_table);
    if (w > per / 2 - 6) s += "\f";
    if (w == last) {
      if (!layout.one_table) {
        if (w > per / 2 - 6)
          s += basic_print_page_head(facts, ++page, kHeadSecondNewPage, paper, second_table);
        else
          s += basic_print_page_head(facts, page, kHeadSecondSamePage, paper, second_table);
      }
    } else {
      s += basic_print_page_head(facts, ++page, kHeadFirst, paper, first_table);
    }
  }
  if (layout.one_table) return s;
  for (int w = 0; w <= last; ++w) {
    s += basic_build_row(variable_cells(w, decimals), second_table);
    const bool block_end = w % per == per - 1;
    if (w != last && !block_end) {
      s += basic_build_rule(kThinRule, second_table);
      continue;
    }
    s += basic_write_bottom(second_table);
    if (w != last) {
      s += "\f";
      s += basic_print_page_head(facts, ++page, kHeadSecondNewPage, paper, second_table);
    }
  }
  return s;
}

std::string file_text(int decimals, int paper, const HeadFacts& facts) {
  const BasicRun& run = basic_run();
  const Layout& layout = layout_of(paper);
  const Table first_table = layout.one_table ? Table{0, 8} : Table{0, 4};
  const Table second_table{4, 4};
  std::string s = basic_file_head(facts, 1, kHeadFirst, first_table);
  for (int w = 0; w < run.count; ++w) s += file_row(variable_cells(w, decimals), first_table, true);
  if (layout.one_table) return s;
  s += basic_file_head(facts, 1, kHeadSecondSamePage, second_table);
  for (int w = 0; w < run.count; ++w) s += file_row(variable_cells(w, decimals), second_table, true);
  return s;
}

}  // namespace

std::string basic_print_text(int decimals, int paper) {
  return print_text(decimals, paper, head_facts());
}

std::string basic_file_text(int decimals, int paper) {
  return file_text(decimals, paper, head_facts());
}

int basic_print(int decimals) {
  const int paper = env_settings().paper_size;
  const Layout& layout = layout_of(paper);
  msg_show_busy("印刷中です");
  HeadFacts facts;
  char spool[kPathMax];
  path_get_work(kSpool, 0, spool);
  if (read_head_facts(facts) != 0) {
    msg_show_error(2);
    return -1;
  }
  pc98::dos_delete(spool);
  const int handle = pc98::dos_create(spool, true);
  if (handle < 0) {
    msg_show_error(2);
    return -1;
  }
  const int written = report_write_all(handle, print_text(decimals, paper, facts));
  if (pc98::dos_close(handle) != 0 || written != 0) {
    pc98::dos_delete(spool);
    msg_show_error(2);
    return -1;
  }
  const int result = prn_print_file(spool, 7, layout.right_margin, 10);
  pc98::dos_delete(spool);
  return result;
}

int basic_write_file(int decimals, const char* path) {
  const int paper = env_settings().file_page_size;
  msg_show_busy("ファイル出力中です");
  HeadFacts facts;
  if (read_head_facts(facts) != 0) {
    msg_show_error(2);
    return -1;
  }
  pc98::dos_delete(path);
  const int handle = pc98::dos_create(path, true);
  if (handle < 0) {
    msg_show_error(2);
    return -1;
  }
  const int written = report_write_all(handle, file_text(decimals, paper, facts));
  if (pc98::dos_close(handle) != 0 || written != 0) {
    msg_show_error(2);
    return -1;
  }
  return 0;
}

}  // namespace olv
