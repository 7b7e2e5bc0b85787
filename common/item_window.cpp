// The item window over the variables of the current NAME.HEN, the check of
// a variable name and the test whether NAME.MNF already targets a name.
#include <climits>
#include <cstdint>
#include <cstring>

#include "common/console.h"
#include "common/datafiles.h"
#include "common/itemwin.h"
#include "common/services.h"
#include "platform/dosfs.h"

namespace olv {
namespace {

constexpr int kRows = kItemWindowRows;
constexpr int kRowText = 28;  // name, blank, type letter, two blanks, heading
constexpr int kMarked = 20;
constexpr int kTitleFill = 1;
constexpr int kGridColour = 2;
constexpr int kMnfRecord = 512;
constexpr int kMnfTargetOffset = 4;
constexpr int kNameBytes = 8;

constexpr char kTitle[] = "　　アイテム一覧ウィンドー　　 ";
constexpr char kHeader[] = "NO 変数名　ﾀｲﾌﾟ変数の見出し 　 ";
constexpr char kGuide[] = "変数を実行キーで指定して下さい。";
constexpr char kGuideAgain[] = "変数を実行キーで指定して下さい";
constexpr char kGuideStart[] = "複数指定する変数の始点を実行キーで指定して下さい";
constexpr char kGuideEnd[] = "複数指定する変数の終点を実行キーで指定して下さい";

bool is_letter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

// Row i (1-based) of the window: the variable number and its first 28 bytes.
void draw_row(const char* page, int column, int row, int first, int i, int attribute) {
  char text[kRowText + 1];
  std::memcpy(text, page + size_t(i - 1) * kHenLineBytes, kRowText);
  text[kRowText] = '\0';
  scr_locate(row + 1 + i, column);
  scr_set_attribute(attribute);
  scr_printf("%3d%-28.28s", first + i - 1, text);
  scr_set_attribute(kAttrText);
}

// Title box, title, header, rows and grid; rows numbered start or later
// are marked when start is positive.
void draw_window(const char* page, int column, int row, int first, int start) {
  const uint8_t title_box[] = {2, uint8_t(column - 1), uint8_t(column + 30)};
  scr_draw_box(title_box, row - 1, row, kTitleFill);
  scr_set_attribute(kAttrTitle);
  scr_locate(row, column);
  scr_puts(kTitle);
  scr_locate(row + 1, column);
  scr_puts(kHeader);
  scr_set_attribute(kAttrText);
  for (int i = 1; i <= kRows; ++i) {
    const bool marked = start > 0 && first + i - 1 >= start;
    draw_row(page, column, row, first, i, marked ? kMarked : kAttrText);
  }
  const uint8_t grid[] = {5, uint8_t(column - 1), uint8_t(column + 2), uint8_t(column + 10),
                          uint8_t(column + 14), uint8_t(column + 30)};
  scr_draw_rules(grid, row, row + 1 + kRows, kGridColour, 1);
}

// Clears the error line when an error is on show.
void clear_error() {
  if (msg_last_code() != 0) msg_show_error(0);
}

// The error and message lines cleared and the first guidance shown.
void start_guidance() {
  msg_show_error(0);
  msg_clear();
  msg_show(kGuide);
}

// The page of first reloaded and drawn plain.
void show_page(char* page, int column, int row, int first, int variables) {
  hen_read_page(page, first, variables);
  draw_window(page, column, row, first, 0);
}

// The first variable of the page before first, never before variable 1.
int previous_first(int first) { return first < kRows + 1 ? 1 : first - kRows; }

// The cursor one row down: refused with message 11 on the last variable,
// onto the first row of the next page from the last row of a page.
void move_down(char* page, int column, int row, int& first, int& cursor, int variables) {
  if (first + cursor - 1 >= variables) {
    msg_show_error(11);
  } else if (cursor == kRows) {
    first += kRows;
    show_page(page, column, row, first, variables);
    cursor = 1;
  } else {
    ++cursor;
  }
}

// Reads one key; HOME comes back as a cursor key although the reader
// refuses it, and any other refused key has shown message 1.
int read_key(int& key, int& fkey) {
  const int result = key_read(key, fkey);
  clear_error();
  if (result != 0 && key != kKeyHome) {
    msg_show_error(1);
    return -1;
  }
  return 0;
}

}  // namespace

// The check of an 8-byte variable name.
int hen_check_name(const char* name) {
  const auto* b = reinterpret_cast<const uint8_t*>(name);
  if (!is_letter(b[0])) return -1;
  for (int i = 1; i < kNameBytes; ++i)
    if (!is_letter(b[i]) && !is_digit(b[i]) && b[i] != ' ') return -2;
  return 0;
}

// Whether a definition of the current NAME.MNF targets the name.  A count
// that is negative or beyond the file is taken only as far as the file
// holds definitions: the scan ends at the first short read.
int mnf_has_target(const char* name) {
  const int handle = file_open_data_readonly("MNF", 1);
  if (handle < 0) return 0;
  int16_t count = 0;
  int found = 0;
  if (pc98::dos_read(handle, &count, sizeof count) == int(sizeof count)) {
    const int limit = count < 0 ? INT_MAX : count;
    char target[kNameBytes];
    for (int i = 1; i <= limit; ++i) {
      if (pc98::dos_seek(handle, int32_t(i) * kMnfRecord + kMnfTargetOffset, pc98::kDosSeekSet) < 0 ||
          pc98::dos_read(handle, target, kNameBytes) != kNameBytes)
        break;
      if (std::memcmp(target, name, kNameBytes) == 0) {
        found = -1;
        break;
      }
    }
  }
  pc98::dos_close(handle);
  return found;
}

int hen_draw_window(const char* page, int column, int row, int first) {
  draw_window(page, column, row, first, 0);
  return 0;
}

int hen_draw_window_marked(const char* page, int column, int row, int first, int start) {
  draw_window(page, column, row, first, start);
  return 0;
}

// The item window's loop: one variable, or the start of a range whose end
// hen_pick_range_end asks.
int hen_pick_variable(char* page, int column, int row, int& first, int variables, int range_limit,
                      int& count) {
  count = 1;
  fkey_draw_bar(7, 0);
  start_guidance();
  int cursor = 1;
  bool range = false;
  bool error_before = false;
  for (;;) {
    const bool error_now = msg_last_code() != 0;
    if (range) {
      if (!error_now) msg_show(kGuideStart);
    } else if (error_before && !error_now) {
      msg_show(kGuideAgain);
    }
    error_before = error_now;

    draw_row(page, column, row, first, cursor, range ? kMarked : kAttrBar);
    int key = 0;
    int fkey = 0;
    const int read = read_key(key, fkey);
    draw_row(page, column, row, first, cursor, kAttrText);
    if (read != 0) continue;

    const int variable = first + cursor - 1;
    if (fkey == 0) {
      switch (key) {
        case kKeyHome:
          cursor = 1;
          break;
        case kKeyLeft:
        case kKeyUp:
          if (cursor > 1) {
            --cursor;
          } else if (first <= 1) {
            msg_show_error(9);
          } else {
            first = previous_first(first);
            show_page(page, column, row, first, variables);
            cursor = kRows;
          }
          break;
        case kKeyRight:
        case kKeyDown:
          move_down(page, column, row, first, cursor, variables);
          break;
        case kKeyReturn:
          fkey = 1;
          break;
        default:
          break;
      }
      if (fkey == 0) continue;
    }

    switch (fkey) {
      case 1:
        // A row without a variable (a data set without variables) picks nothing.
        if (variable > variables) {
          msg_show_error(11);
        } else if (!range) {
          fkey_redraw(1);
          return variable;
        } else {
          const int length = hen_pick_range_end(page, column, row, first, variables, range_limit,
                                                variable);
          if (length > 0) {
            count = length;
            return variable;
          }
          range = false;
          fkey_draw_bar(7, 0);
          show_page(page, column, row, first, variables);
        }
        break;
      case 2:
        if (range) {
          msg_show_error(1);
        } else if (range_limit > 1) {
          range = true;
          fkey_draw_bar(8, 0);
        } else {
          msg_show_error(302);
        }
        break;
      case 7:
        if (first <= 1) {
          msg_show_error(9);
        } else {
          first = previous_first(first);
          show_page(page, column, row, first, variables);
          cursor = 1;
        }
        break;
      case 8:
        if (first + kRows <= variables) {
          first += kRows;
          show_page(page, column, row, first, variables);
          cursor = 1;
        } else {
          msg_show_error(11);
        }
        break;
      case 10:
        if (!range) {
          fkey_redraw(10);
          return 0;
        }
        range = false;
        fkey_draw_bar(7, 0);
        show_page(page, column, row, first, variables);
        break;
      case kFkeyIns:
      case kFkeyDel:
        break;
      default:
        msg_show_error(1);
        break;
    }
    if (fkey >= 1 && fkey <= 10) fkey_redraw(fkey);
  }
}

// The end of a range from start: the rows from the start to the cursor
// stay marked while the cursor moves.  The cursor never goes before the
// start, so that the length is at least 1.
int hen_pick_range_end(char* page, int column, int row, int first, int variables, int limit,
                       int start) {
  fkey_draw_bar(6, 0);
  start_guidance();
  int cursor = start - first + 1;
  if (cursor < 1 || cursor > kRows) cursor = 1;
  for (;;) {
    if (msg_last_code() == 0) msg_show(kGuideEnd);
    draw_row(page, column, row, first, cursor, kMarked);
    int key = 0;
    int fkey = 0;
    if (read_key(key, fkey) != 0) continue;

    const int variable = first + cursor - 1;
    if (fkey == 0) {
      switch (key) {
        case kKeyHome: {
          // Row 1, or the start's row when the start is on this page.
          const int home = start > first ? start - first + 1 : 1;
          for (int i = home + 1; i <= cursor; ++i) draw_row(page, column, row, first, i, kAttrText);
          if (home < cursor) cursor = home;
          break;
        }
        case kKeyLeft:
        case kKeyUp:
          if (variable <= start) {
            msg_show_error(29);
          } else if (cursor == 1) {
            first = previous_first(first);
            hen_read_page(page, first, variables);
            draw_window(page, column, row, first, start);
            cursor = kRows;
          } else {
            draw_row(page, column, row, first, cursor, kAttrText);
            --cursor;
          }
          break;
        case kKeyRight:
        case kKeyDown:
          move_down(page, column, row, first, cursor, variables);
          break;
        case kKeyReturn:
          fkey = 1;
          break;
        default:
          break;
      }
      if (fkey == 0) continue;
    }

    if (fkey == 1) {
      fkey_redraw(1);
      int length = variable - start + 1;
      if (length > limit) length = limit;
      return length < 1 ? 1 : length;
    }
    if (fkey == 10) {
      fkey_redraw(10);
      return 0;
    }
    if (fkey >= 2 && fkey <= 9) {
      msg_show_error(1);
      fkey_redraw(fkey);
    }
  }
}

}  // namespace olv
