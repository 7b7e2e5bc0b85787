// The line editors of every typed field: single-byte text, and Shift-JIS
// text that may hold double-byte characters, edited in place on the text
// screen in overwrite and insert mode.
#include <algorithm>
#include <cstring>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"

namespace olv {
namespace {

constexpr int kIndicatorRow = 23;
constexpr int kIndicatorColumn = 72;
constexpr char kOverwriteMark[] = "[上書]";
constexpr char kInsertMark[] = "[挿入]";
constexpr uint8_t kWideBlank[2] = {0x81, 0x40};

bool is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The field under edit.  The Shift-JIS editor works by characters: a
// character is a lead and a trail byte standing together, any other byte
// is a character of its own, and boundaries are found from the field start
// (a trail byte may look like a lead byte).
struct Field {
  char* buf;
  int len;
  int row;
  int col;
  bool kanji;

  uint8_t at(int p) const { return uint8_t(buf[p]); }
  int char_size(int p) const {
    if (kanji && p + 1 < len && is_lead(at(p)) && is_trail(at(p + 1))) return 2;
    return 1;
  }
  // Start of the character before p.
  int previous(int p) const {
    int q = 0, last = 0;
    while (q < p) {
      last = q;
      q += char_size(q);
    }
    return last;
  }
};

void show_indicator(const char* mark) {
  scr_locate(kIndicatorRow, kIndicatorColumn);
  scr_set_attribute(kAttrIndicator);
  pc98::con_puts(mark);
  scr_set_attribute(kAttrText);
}

void clear_indicator() {
  scr_locate(kIndicatorRow, kIndicatorColumn);
  scr_set_attribute(kAttrText);
  pc98::con_puts("      ");
}

// Rewrites the whole field, exactly len wide, and puts the cursor at pos.
void redraw(const Field& f, int pos) {
  f.buf[f.len] = '\0';
  scr_locate(f.row, f.col);
  pc98::con_printf("%-*.*s", f.len, f.len, f.buf);
  scr_locate(f.row, f.col + pos);
}

// A double-byte character cut at the field's end would leave its lead byte
// alone in the last byte; that byte becomes a blank.
void blank_cut_lead(const Field& f) {
  if (!f.kanji || f.len < 1) return;
  const int last = f.previous(f.len);
  if (last == f.len - 1 && is_lead(f.at(last))) f.buf[last] = ' ';
}

// Removes the character at pos and redraws.
int delete_at(const Field& f, int pos) {
  if (pos < 0 || pos >= f.len) return -1;
  const int n = f.char_size(pos);
  std::memmove(f.buf + pos, f.buf + pos + n, size_t(f.len - pos - n));
  if (n == 1) {
    f.buf[f.len - 1] = ' ';
  } else {
    f.buf[f.len - 2] = char(kWideBlank[0]);
    f.buf[f.len - 1] = char(kWideBlank[1]);
  }
  redraw(f, pos);
  return 0;
}

// Reads the character that begins with byte b: in the Shift-JIS editor a
// lead byte takes the next byte with it when that is a trail byte (else
// that byte is handed back).  Returns the byte count.
int read_char(const Field& f, int b, uint8_t out[2]) {
  out[0] = uint8_t(b);
  if (!f.kanji || !is_lead(out[0])) return 1;
  const int next = key_getc();
  if (is_trail(uint8_t(next))) {
    out[1] = uint8_t(next);
    return 2;
  }
  key_ungetc(next);
  return 1;
}

// Stores a character over the field at pos.  Every character it covers
// even in part is blanked first, so no half character stays behind; a
// character that does not fit is refused with a beep.  Returns the bytes
// stored (0 refused).
int overwrite_at(const Field& f, int pos, int b) {
  uint8_t ch[2];
  const int n = read_char(f, b, ch);
  if (pos + n > f.len) {
    scr_cursor(7);
    return 0;
  }
  int end = pos;
  while (end < pos + n) end += f.char_size(end);
  std::fill(f.buf + pos, f.buf + end, ' ');
  std::memcpy(f.buf + pos, ch, size_t(n));
  scr_locate(f.row, f.col + pos);
  pc98::con_write(f.buf + pos, size_t(end - pos));
  return n;
}

// Inserts a character at i, shifting the rest of the field right; what is
// pushed past the end is lost.  Returns the bytes inserted (0 refused).
int insert_at(const Field& f, int i, int b) {
  uint8_t ch[2];
  const int n = read_char(f, b, ch);
  if (i + n > f.len) {
    scr_cursor(7);
    return 0;
  }
  std::memmove(f.buf + i + n, f.buf + i, size_t(f.len - n - i));
  std::memcpy(f.buf + i, ch, size_t(n));
  blank_cut_lead(f);
  redraw(f, i + n);
  return n;
}

// Insert mode from pos.  Returns the function key that ended it, else 0
// with pos where it stopped; typed and deleted tell the editor what the
// mode did to the field.
int insert_mode(const Field& f, int& pos, bool& typed, bool& deleted) {
  int i = pos;
  f.buf[f.len] = '\0';
  while (i < f.len) {
    scr_locate(f.row, f.col + i);
    scr_cursor(1);
    const int fk = fkey_read(1);
    scr_cursor(0);
    if (fk >= 1 && fk <= 10) return fk;
    if (fk == kFkeyIns) {
      pos = i;
      return 0;
    }
    if (fk == kFkeyDel) {
      deleted = true;
      delete_at(f, i);
      pos = i;
      return 0;
    }
    const int b = key_getc();
    if (b < 0x20) {
      key_ungetc(b);
      pos = i;
      return 0;
    }
    const int n = insert_at(f, i, b);
    if (n > 0) typed = true;
    i += n;
  }
  // The field is full: the next key ends insert mode and is left for the
  // overwrite loop.
  key_ungetc(key_getc());
  pos = i;
  return 0;
}

// The editor loop shared by both editors.
int run_editor(int& key, int& fkey, const Field& f) {
  key = fkey = 0;
  int pos = 0, furthest = 0, result = 0;
  bool typed = false, deleted = false;
  if (f.kanji) fep_on();
  scr_cursor(0);
  show_indicator(kOverwriteMark);
  for (;;) {
    scr_locate(f.row, f.col + pos);
    scr_cursor(1);
    const int fk = fkey_read(1);
    scr_cursor(0);
    if (fk >= 1 && fk <= 10) {
      fkey = fk;
      key = 0;
      result = pos;
      break;
    }
    if (fk == kFkeyIns) {
      const int start = pos;
      show_indicator(kInsertMark);
      const int ended = insert_mode(f, pos, typed, deleted);
      if (ended != 0) {
        fkey = ended;
        key = 0;
        result = start;
        break;
      }
      show_indicator(kOverwriteMark);
    } else if (fk == kFkeyDel) {
      deleted = true;
      delete_at(f, pos);
    } else {
      const int b = key_getc();
      key = b;
      if (b == kKeyReturn) {
        result = pos > 0 ? pos : (deleted ? 1 : 0);
        break;
      }
      if (b == kKeyDown || b == kKeyUp || b == kKeyHome || (b == kKeyLeft && pos == 0)) {
        result = furthest;
        break;
      }
      if (b == kKeyLeft) {
        pos = f.previous(pos);
      } else if (b == kKeyRight) {
        pos += pos < f.len ? f.char_size(pos) : 1;
        if (pos >= f.len) {
          result = typed ? f.len : 0;
          break;
        }
      } else if (b < 0x20) {
        result = -1;
        break;
      } else {
        const int n = overwrite_at(f, pos, b);
        if (n > 0) {
          typed = true;
          pos += n;
          if (pos >= f.len) {
            key = kKeyReturn;
            result = f.len;
            break;
          }
        }
      }
    }
    furthest = std::max(furthest, pos);
  }
  clear_indicator();
  if (f.kanji) fep_off();
  return result;
}

}  // namespace

// Single-byte field editor.
int edit_field(int& key, int& fkey, char* buffer, int len, int row, int col) {
  return run_editor(key, fkey, Field{buffer, len, row, col, false});
}

// Shift-JIS field editor; the input method is on while it runs.
int edit_field_kanji(int& key, int& fkey, char* buffer, int len, int row, int col) {
  return run_editor(key, fkey, Field{buffer, len, row, col, true});
}

// Insert mode of the single-byte editor.
int edit_insert_mode(char* buffer, int& pos, int len, int row, int col) {
  bool typed = false, deleted = false;
  return insert_mode(Field{buffer, len, row, col, false}, pos, typed, deleted);
}

// Insert mode of the Shift-JIS editor.
int edit_kanji_insert_mode(char* buffer, int& pos, int len, int row, int col) {
  bool typed = false, deleted = false;
  return insert_mode(Field{buffer, len, row, col, true}, pos, typed, deleted);
}

// Removes the byte at pos; a blank comes in at the end.
int edit_delete_char(char* buffer, int pos, int len, int row, int col) {
  return delete_at(Field{buffer, len, row, col, false}, pos);
}

// Removes the character at pos; a blank (one byte) or the full-width blank
// (two bytes) comes in at the end.
int edit_kanji_delete_char(char* buffer, int pos, int len, int row, int col) {
  return delete_at(Field{buffer, len, row, col, true}, pos);
}

// Blanks the edit-mode indicator.
int edit_clear_indicator() {
  clear_indicator();
  return 0;
}

// Blanks the edit-mode indicator (Shift-JIS editor).
int edit_kanji_clear_indicator() {
  clear_indicator();
  return 0;
}

}  // namespace olv
