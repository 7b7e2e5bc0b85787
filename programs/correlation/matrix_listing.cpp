// The matrix listing: ruled tables of the correlation and the
// variance-covariance matrix through the print spool, and the same rows
// without rules and page breaks in a text file.
#include "programs/correlation/matrix_listing.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/console.h"
#include "common/printer.h"
#include "common/services.h"
#include "kit/analysis_kit.h"
#include "kit/result_screen.h"
#include "platform/dos.h"

namespace olv {
namespace {

constexpr char kSpool[] = "WPRNFILE.WK";
constexpr char kCrLf[] = "\r\n";
constexpr int kCellWidth = 12;
constexpr int kFactLineWidth = 78;
constexpr int kFileTitleWidth = 78;
constexpr int kRowsBeforeBreak = 30;   // A4 landscape: a page break inside a block
constexpr int kLeftMargin = 7;
constexpr int kSpacing = 10;

const MatrixLayout kLayouts[4] = {
    {4, 78, 24, 12, 100, 70},    // A4 portrait (and any other value)
    {7, 125, 14, 14, 150, 115},  // A4 landscape
    {6, 110, 30, 18, 140, 100},  // B4 portrait
    {9, 155, 18, 18, 180, 145},  // B4 landscape
};

// The texts of each matrix: title of the page head, name in the table head.
struct MatrixTexts {
  const char* title;
  const char* name;
};
const MatrixTexts kTexts[2] = {
    {"相関係数行列の結果一覧", "相関係数行列"},
    {"共分散行列の結果一覧", "共分散行列"},
};
const MatrixTexts& texts_of(int matrix) { return kTexts[matrix == kMatrixCovariance ? 1 : 0]; }

// Ruled-line characters (PC-98 Shift-JIS) of a rule: the left end, the
// line, the junction before each cell and the right end.
struct RuleChars {
  uint16_t left, line, junction, right;
};
const RuleChars kRules[4] = {
    {0x86B1, 0x86A3, 0x86D1, 0x86B5},  // top
    {0x86C5, 0x86A3, 0x86E1, 0x86CD},  // under the head
    {0x86C2, 0x86A2, 0x86DE, 0x86CA},  // between rows
    {0x86B9, 0x86A3, 0x86D9, 0x86BD},  // closing
};
// The edges and separators of a row: ruled in print, full-width blanks in
// the file.
constexpr uint16_t kPrintEdge = 0x86A5;
constexpr uint16_t kPrintSeparator = 0x86A4;
constexpr uint16_t kFileBlank = 0x8140;

// Byte offsets of a row.
constexpr int kNumberAt = 2;
constexpr int kLabelAt = 8;
constexpr int kFirstCellAt = 26;
constexpr int kCellStep = 14;
constexpr int kHeadNumberAt = 27;   // + 14k: "%2d" of the column
constexpr int kHeadLabelAt = 30;    // + 14k: 8 label bytes

void put_char(std::string& line, uint16_t code) { report_put_char(line, code); }

// Text over the bytes of line from column on; the line grows when needed.
void place(std::string& line, int column, const std::string& text) {
  report_place(line, column, text);
}

void line_ends(std::string& out, int n) {
  for (int i = 0; i < n; ++i) out += kCrLf;
}

// A row without texts (CR LF not yet added): edges, separators and blanks.
std::string empty_row(int mode, int columns) {
  const uint16_t edge = mode == kMatrixRowFile ? kFileBlank : kPrintEdge;
  const uint16_t separator = mode == kMatrixRowFile ? kFileBlank : kPrintSeparator;
  std::string row;
  put_char(row, edge);
  row += std::string(4, ' ');
  put_char(row, separator);
  row += std::string(16, ' ');
  for (int k = 0; k < columns; ++k) {
    put_char(row, separator);
    row += std::string(kCellWidth, ' ');
  }
  put_char(row, edge);
  return row;
}

// The 16-byte label of a variable, blank-padded whatever was read.
std::string label_of(int variable) {
  std::string label = hen_label(variable);
  label.resize(16, ' ');
  return label;
}

std::string label_part(int variable, int from) { return label_of(variable).substr(size_t(from), 8); }

// The three rows of a table head (print) or its two rows (file).
std::string head_row(const MatrixSource& source, int mode, int matrix, int first_column,
                     int columns) {
  std::string row = empty_row(mode, columns);
  place(row, kNumberAt, "N O ");
  place(row, kLabelAt, texts_of(matrix).name);
  for (int k = 0; k < columns; ++k) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d", first_column + k + 1);
    place(row, kHeadNumberAt + kCellStep * k, number);
    place(row, kHeadLabelAt + kCellStep * k, label_part(source.vars[first_column + k], 0));
  }
  return row + kCrLf;
}

std::string head_tail_row(const MatrixSource& source, int mode, int first_column, int columns) {
  std::string row = empty_row(mode, columns);
  for (int k = 0; k < columns; ++k)
    place(row, kHeadLabelAt + kCellStep * k, label_part(source.vars[first_column + k], 8));
  return row + kCrLf;
}

std::string fact_line(const char* label, const std::string& value) {
  return report_fact_line(label, value, kFactLineWidth);
}

void fact_lines(std::string& out, const MatrixFacts& facts, bool empty_between) {
  char count[16];
  std::string name = facts.name;
  name.resize(8, ' ');
  std::string heading = facts.heading;
  heading.resize(36, ' ');
  out += fact_line("解析ファイル名", name);
  if (empty_between) out += kCrLf;
  out += fact_line("解析見出し名", heading);
  if (empty_between) out += kCrLf;
  std::snprintf(count, sizeof count, "%5d", facts.samples);
  out += fact_line("データ数", count);
  if (empty_between) out += kCrLf;
  std::snprintf(count, sizeof count, "%5d", facts.variables);
  out += fact_line("変数の数", count);
}

int blocks_of(const MatrixSource& source, int paper) {
  const int width = corr_layout(paper).block_width;
  return source.count < 1 ? 0 : (source.count - 1) / width + 1;
}

// One matrix of the print listing.  page is the page number so far; the
// return tells whether the last thing written was a page break.
bool print_matrix(std::string& out, const MatrixSource& source, const MatrixFacts& facts,
                  int matrix, int decimals, int paper, int& page) {
  const MatrixLayout& layout = corr_layout(paper);
  const int blocks = blocks_of(source, paper);
  const int last = source.count - 1;
  // The variance-covariance table follows without a page head when one
  // block holds every variable.
  const bool with_head = matrix == kMatrixCorrelation || source.count > layout.block_width;
  bool new_page = true;
  for (int h = 0; h < blocks; ++h) {
    const int first = h * layout.block_width;
    const int columns = corr_block_columns(source, first, paper);
    if (new_page) {
      if (with_head) corr_print_page_header(out, facts, page, paper, matrix);
      new_page = false;
    }
    corr_print_table_head(out, source, matrix, first, paper);
    for (int i = 0; i <= last; ++i) {
      corr_build_row(out, source, i, first, kMatrixRowPrint, matrix, decimals, paper);
      if (i == last) {
        corr_print_bottom(out, columns);
        const bool last_block = h == blocks - 1;
        if (matrix == kMatrixCovariance && last_block) break;
        if (source.count > layout.own_page_over ||
            (source.count > layout.two_blocks_over && h % 2 == 1)) {
          out += '\f';
          ++page;
          new_page = true;
        }
      } else if (paper == 1 && (i + 1) % kRowsBeforeBreak == 0) {
        corr_print_bottom(out, columns);
        out += '\f';
        ++page;
        corr_print_page_header(out, facts, page, paper, matrix);
        corr_print_table_head(out, source, matrix, first, paper);
      } else {
        corr_build_rule(out, kRuleBetweenRows, columns);
      }
    }
  }
  return new_page;
}

void file_matrix(std::string& out, const MatrixSource& source, const MatrixFacts& facts,
                 int matrix, int decimals, int paper) {
  const MatrixLayout& layout = corr_layout(paper);
  if (matrix == kMatrixCorrelation || source.count > layout.block_width)
    corr_file_header(out, facts, matrix);
  const int blocks = blocks_of(source, paper);
  for (int h = 0; h < blocks; ++h) {
    const int first = h * layout.block_width;
    corr_file_table_head(out, source, matrix, first, paper);
    for (int i = 0; i < source.count; ++i)
      corr_build_row(out, source, i, first, kMatrixRowFile, matrix, decimals, paper);
  }
}

bool wants_correlation(int choice) { return choice == kMatrixBoth || choice == kMatrixCorrelationOnly; }
bool wants_covariance(int choice) { return choice == kMatrixBoth || choice == kMatrixCovarianceOnly; }

}  // namespace

const MatrixLayout& corr_layout(int paper) { return kLayouts[paper >= 0 && paper <= 3 ? paper : 0]; }

int corr_block_columns(const MatrixSource& source, int first_column, int paper) {
  const int rest = source.count - first_column;
  const int width = corr_layout(paper).block_width;
  return rest < width ? (rest < 0 ? 0 : rest) : width;
}

std::string corr_cell_text(double v, int decimals, int matrix, bool diagonal) {
  if (decimals < 0) decimals = 0;
  if (decimals > 10) decimals = 10;
  if (v == ResultErrorValue) return "ERROR       ";
  if (num_is_over(v, kCellWidth, decimals) != 0) return "OVER        ";
  char text[64];
  if (matrix == kMatrixCovariance) {
    std::snprintf(text, sizeof text, "%12.*f", decimals, v);
  } else {
    const int shown = decimals < 7 ? decimals : 7;
    const double a = std::fabs(v);
    const char* marks = "  ";
    if (!diagonal && a > 0.8)
      marks = "**";
    else if (!diagonal && a > 0.6)
      marks = "* ";
    std::snprintf(text, sizeof text, "%c%c%10.*f", marks[0], marks[1], shown, v);
  }
  std::string cell = text;
  cell.resize(kCellWidth, ' ');
  return cell;
}

int corr_read_facts(MatrixFacts& facts) {
  if (report_read_facts(facts.heading, facts.samples, facts.variables) != 0) return -1;
  facts.name.assign(env_settings().analysis_name, 8);
  return 0;
}

void corr_print_page_header(std::string& out, const MatrixFacts& facts, int page, int paper,
                            int matrix) {
  const MatrixLayout& layout = corr_layout(paper);
  line_ends(out, (paper == 1 || paper == 3) ? 6 : 2);
  std::string title(size_t(layout.head_width), ' ');
  place(title, 20, texts_of(matrix).title);
  place(title, layout.page_column, "page");
  char number[16];
  std::snprintf(number, sizeof number, "%4d", page);
  place(title, layout.page_column + 5, number);
  out += title + kCrLf;
  line_ends(out, 3);
  if (page == 1)
    fact_lines(out, facts, true);
  else
    line_ends(out, 7);
}

void corr_print_table_head(std::string& out, const MatrixSource& source, int matrix,
                           int first_column, int paper) {
  const int columns = corr_block_columns(source, first_column, paper);
  line_ends(out, 2);
  corr_build_rule(out, kRuleTop, columns);
  out += head_row(source, kMatrixRowPrint, matrix, first_column, columns);
  out += empty_row(kMatrixRowPrint, columns) + kCrLf;
  out += head_tail_row(source, kMatrixRowPrint, first_column, columns);
  corr_build_rule(out, kRuleUnderHead, columns);
}

void corr_build_row(std::string& out, const MatrixSource& source, int row, int first_column,
                    int mode, int matrix, int decimals, int paper) {
  const int columns = corr_block_columns(source, first_column, paper);
  std::string line = empty_row(mode, columns);
  char number[16];
  std::snprintf(number, sizeof number, "%3d", row + 1);
  place(line, kNumberAt, number);
  place(line, kLabelAt, label_of(source.vars[row]));
  const double (*values)[kCorrMaxVariables] =
      matrix == kMatrixCovariance ? source.covariance : source.correlation;
  for (int k = 0; k < columns; ++k) {
    const int j = first_column + k;
    place(line, kFirstCellAt + kCellStep * k, corr_cell_text(values[row][j], decimals, matrix, row == j));
  }
  out += line + kCrLf;
}

void corr_build_rule(std::string& out, int rule, int columns) {
  const RuleChars& chars = kRules[rule >= 0 && rule <= 3 ? rule : 0];
  put_char(out, chars.left);
  put_char(out, chars.line);
  put_char(out, chars.line);
  put_char(out, chars.junction);
  for (int i = 0; i < 8; ++i) put_char(out, chars.line);
  for (int k = 0; k < columns; ++k) {
    put_char(out, chars.junction);
    for (int i = 0; i < 6; ++i) put_char(out, chars.line);
  }
  put_char(out, chars.right);
  out += kCrLf;
}

void corr_print_bottom(std::string& out, int columns) { corr_build_rule(out, kRuleClosing, columns); }

void corr_file_header(std::string& out, const MatrixFacts& facts, int matrix) {
  line_ends(out, 2);
  std::string title(kFileTitleWidth, ' ');
  place(title, 20, texts_of(matrix).title);
  out += title + kCrLf;
  line_ends(out, 2);
  if (matrix == kMatrixCorrelation) fact_lines(out, facts, false);
}

void corr_file_table_head(std::string& out, const MatrixSource& source, int matrix,
                          int first_column, int paper) {
  const int columns = corr_block_columns(source, first_column, paper);
  out += kCrLf;
  out += head_row(source, kMatrixRowFile, matrix, first_column, columns);
  out += head_tail_row(source, kMatrixRowFile, first_column, columns);
  out += kCrLf;
}

std::string corr_print_text(const MatrixSource& source, const MatrixFacts& facts, int decimals,
                            int choice, int paper) {
  std::string out;
  int page = 1;
  if (wants_correlation(choice)) {
    const bool new_page =
        print_matrix(out, source, facts, kMatrixCorrelation, decimals, paper, page);
    if (!new_page && source.count > corr_layout(paper).block_width) {
      out += '\f';
      ++page;
    }
  }
  if (wants_covariance(choice))
    print_matrix(out, source, facts, kMatrixCovariance, decimals, paper, page);
  return out;
}

std::string corr_file_text(const MatrixSource& source, const MatrixFacts& facts, int decimals,
                           int choice, int paper) {
  std::string out;
  if (wants_correlation(choice)) file_matrix(out, source, facts, kMatrixCorrelation, decimals, paper);
  if (wants_covariance(choice)) file_matrix(out, source, facts, kMatrixCovariance, decimals, paper);
  return out;
}

int corr_print(const MatrixSource& source, int decimals, int choice) {
  const int paper = env_paper_index();
  msg_show_busy("印刷中です");
  MatrixFacts facts;
  if (corr_read_facts(facts) != 0) {
    msg_show_error(2);
    return -1;
  }
  char spool[kPathMax];
  path_get_work(kSpool, 0, spool);
  pc98::dos_delete(spool);
  const int handle = pc98::dos_create(spool, true);
  if (handle < 0) {
    msg_show_error(2);
    return -1;
  }
  const int written =
      report_write_all(handle, corr_print_text(source, facts, decimals, choice, paper));
  if (pc98::dos_close(handle) != 0 || written != 0) {
    pc98::dos_delete(spool);
    msg_show_error(2);
    return -1;
  }
  const int result =
      prn_print_file(spool, kLeftMargin, corr_layout(paper).right_margin, kSpacing);
  pc98::dos_delete(spool);
  return result;
}

int corr_write_file(const MatrixSource& source, int decimals, const char* path, int choice) {
  const int paper = env_file_page_index();
  msg_show_busy("ファイル出力中です");
  MatrixFacts facts;
  if (corr_read_facts(facts) != 0) {
    msg_show_error(2);
    return -1;
  }
  pc98::dos_delete(path);
  const int handle = file_create_path(path);
  if (handle < 0) {
    msg_show_error(2);
    return -1;
  }
  const int written =
      report_write_all(handle, corr_file_text(source, facts, decimals, choice, paper));
  if (pc98::dos_close(handle) != 0 || written != 0) {
    msg_show_error(2);
    return -1;
  }
  return 0;
}

}  // namespace olv
