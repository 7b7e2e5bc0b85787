// Console output through PC-98 escape sequences, and the ruled frames and
// boxes drawn beneath the text on the graphics plane.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"
#include "platform/gfx.h"

namespace olv {
namespace {

constexpr char kEsc = 0x1b;

// ANSI colour numbers of the PC-98 colours 0-7.
constexpr int kAnsiColour[8] = {30, 34, 31, 35, 32, 36, 33, 37};

bool monochrome() { return env_settings().monochrome != 0; }

// The colour-display sequence of an attribute: colour, then the codes of
// the bits 3 (reverse), 4 (reverse), 5 (blink) and 6 (secret) in that order.
void write_colour_sequence(int a) {
  static constexpr int kBitCode[4] = {7, 7, 5, 8};
  std::string seq = "\x1b[" + std::to_string(kAnsiColour[a & 7]);
  for (int bit = 0; bit < 4; ++bit)
    if (a & (8 << bit)) seq += ";" + std::to_string(kBitCode[bit]);
  seq += "m";
  pc98::con_write(seq.data(), seq.size());
}

// Pixel x of a column boundary and pixel y of a line.
int px(int c) { return 8 * c; }
int py(int line) { return 16 * line; }

}  // namespace

// Cursor to (row, column); (0, 0) clears the screen.
int scr_locate(int row, int column) {
  if (row == 0 && column == 0)
    pc98::con_printf("%c[2J", kEsc);
  else
    pc98::con_printf("%c[%d;%dH", kEsc, row, column);
  return 0;
}

// Clear from (row, column) to the end of the line.
int scr_clear_eol(int row, int column) {
  scr_locate(row, column);
  pc98::con_printf("%c[0K", kEsc);
  return 0;
}

// Cursor visibility, beep and one-cell moves.
int scr_cursor(int op) {
  switch (op) {
    case 0:
      pc98::con_printf("%c[>5h", kEsc);
      pc98::bios_set_cursor_shape(0x201C);
      break;
    case 1:
      pc98::con_printf("%c[>5l", kEsc);
      pc98::bios_set_cursor_shape(0x601C);
      break;
    case 7: pc98::con_putc(0x07); break;
    case 8: pc98::con_printf("%c[1D", kEsc); break;
    case 10: pc98::con_printf("%c[1B", kEsc); break;
    case 11: pc98::con_printf("%c[1A", kEsc); break;
    case 12: pc98::con_printf("%c[1C", kEsc); break;
    default: break;
  }
  return 0;
}

// Selects the attribute of the text written next.  Monochrome shows only
// plain, reverse and blinking text, so that every screen stays readable on
// a monochrome display.
int scr_set_attribute(int attribute) {
  if (attribute == kAttrReset) {
    pc98::con_printf("%c[m", kEsc);
    return 0;
  }
  if (!monochrome()) {
    write_colour_sequence(attribute);
    return 0;
  }
  pc98::con_printf("%c[m", kEsc);
  if (attribute >= 32)
    write_colour_sequence(39);
  else if (attribute >= 16)
    pc98::con_printf("%c[7m", kEsc);
  return 0;
}

// Graphics mode, hidden cursor and optionally a cleared graphics plane.
int scr_init(int clear) {
  pc98::gfx_set_mode(pc98::kGfxMode640x400x8);
  scr_cursor(0);
  if (clear) pc98::gfx_clear();
  return 0;
}

// Clears the graphics plane when asked.
int scr_reinit(int clear) {
  if (clear) pc98::gfx_clear();
  return 0;
}

// Clears the graphics plane; the text stays.
int scr_clear_graphics() {
  pc98::gfx_clear();
  return 0;
}

// A ruled frame: outline, inner vertical rules, horizontal rules every
// step lines.
int scr_draw_rules(RuleColumns columns, int top, int bottom, int colour, int step) {
  if (columns == nullptr || columns[0] < 2) return 0;
  const int n = columns[0];
  const int left = px(columns[1]);
  const int right = px(columns[n]);
  pc98::gfx_set_color(monochrome() ? 7 : colour);
  pc98::gfx_rectangle(left, py(top), right, py(bottom));
  for (int i = 2; i < n; ++i) {
    pc98::gfx_move_to(px(columns[i]), py(top));
    pc98::gfx_line_to(px(columns[i]), py(bottom));
  }
  if (step > 0) {
    for (int line = top + step; line < bottom; line += step) {
      pc98::gfx_move_to(left, py(line));
      pc98::gfx_line_to(right, py(line));
    }
  }
  return 0;
}

// A frame filled with a colour.  The fill starts just inside the top left
// corner; a box without an inside is not filled, as the fill would then
// start outside the frame and flood the screen.  Monochrome leaves the
// inside unfilled so that the text over it stays readable.
int scr_draw_box(RuleColumns columns, int top, int bottom, int fill) {
  if (columns == nullptr || columns[0] < 2) return 0;
  const int left = px(columns[1]);
  const int right = px(columns[columns[0]]);
  if (monochrome()) {
    pc98::gfx_set_color(7);
    pc98::gfx_rectangle(left, py(top), right, py(bottom));
    return 0;
  }
  pc98::gfx_set_color(3);
  pc98::gfx_rectangle(left, py(top), right, py(bottom));
  if (right >= left + 2 && bottom > top) {
    pc98::gfx_set_color(fill);
    pc98::gfx_flood_fill(left + 1, py(top) + 1, 3);
  }
  return 0;
}

// Text at the cursor.
int scr_puts(const char* text) {
  pc98::con_puts(text);
  return 0;
}

// Formatted text at the cursor; returns the byte count.
int scr_printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return n;
  if (size_t(n) < sizeof small) {
    pc98::con_write(small, size_t(n));
    return n;
  }
  std::string big(size_t(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  pc98::con_write(big.data(), size_t(n));
  return n;
}

}  // namespace olv
