// The machine's screen drawn on a host terminal (VT / xterm sequences and
// UTF-8), sending only the cells that differ from what the terminal shows.
//
// Layout: the PC-98 gives every double-byte character two cells and every
// single-byte one one cell.  A host agrees on two cells for the East Asian
// wide characters (kanji, kana, full-width forms), so those are sent as they
// are.  For the rest (Greek, Cyrillic, box drawing, symbols of ambiguous
// width) the host may use one cell or two, so the second cell is written
// first, then the character, and the next character is placed explicitly.
// A box-drawing character with a right arm fills its second cell with a
// light or heavy horizontal line so that rules stay continuous on a host
// that draws it in one cell; the next cell is then redrawn as well, since a
// host that draws the fill two cells wide covers it.
//
// Graphics: a cell whose pixels are mostly (more than 64 of 128) one
// non-zero colour takes it as background.  A blank cell with scattered
// pixels shows them as a glyph in their most frequent colour (the lower
// colour number on a tie): an edge block element for a full rule along one
// edge, otherwise a braille pattern of the 2 x 4 blocks of 4 x 4 pixels.
//
// A lone byte is shown as '?', so that it takes one cell on every host.  A
// secret cell shows nothing of the text (blank, no reverse, no blink) but
// keeps what the graphics show.
#include "platform/term_render.h"

#include <bit>
#include <cstring>

#include "platform/sjis.h"

namespace pc98 {
namespace {

constexpr int kCellLines = 16;                   // pixel lines of a text cell
constexpr int kMajority = 8 * kCellLines / 2;    // more than this many pixels
constexpr uint8_t kNoBackground = 0xFF;
constexpr uint32_t kLone = '?';

// ANSI colour numbers of the PC-98 colours.
constexpr int kAnsiOfColour[8] = {0, 4, 1, 5, 2, 6, 3, 7};

// Right arm of the box-drawing characters U+2500-254B: L light, H heavy,
// S the character itself (horizontal dashes), '.' none.
constexpr char kRightArm[] =
    "LH..SS..SS..LHLH....LHLH....LHLLLHHH........"
    "LLHHLLHHLLHHLLHHLLHHLLLLHLHHHLHH";
constexpr uint32_t kBoxFirst = 0x2500;
static_assert(sizeof kRightArm - 1 == 0x4C, "one entry for each of U+2500-254B");
constexpr uint32_t kBoxLast = kBoxFirst + sizeof kRightArm - 2;

// Ranges of East Asian wide and full-width characters that a host draws
// two cells wide.
struct Range { uint32_t lo, hi; };
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
};

// What the graphics planes show in one cell.
struct CellGfx {
  int background;      // colour, or -1
  uint32_t glyph;      // for a blank cell, or 0
  int glyph_colour;
  uint32_t hash;       // of the cell's pixels; 0 when they are all clear
};

// How a cell is drawn: colours and flags.
struct Look {
  int fg, bg;  // PC-98 colours; bg -1 for the terminal's own
  bool reverse, blink;
  bool operator==(const Look&) const = default;
};

bool host_wide(uint32_t cp) {
  for (const Range& r : kWide)
    if (cp >= r.lo && cp <= r.hi) return true;
  return false;
}

// The character written into the second cell of a narrow-drawn double-byte character.
uint32_t second_cell_fill(uint32_t cp) {
  if (cp < kBoxFirst || cp > kBoxLast) return ' ';
  switch (kRightArm[cp - kBoxFirst]) {
    case 'L': return 0x2500;
    case 'H': return 0x2501;
    case 'S': return cp;
    default: return ' ';
  }
}

// True when the text layer leaves the cell blank, so graphics may show a glyph.
bool shows_blank(const TextCell& c) {
  if (c.attr & kAttrSecret) return true;
  return c.kind == kCellSingle && c.byte == ' ' && !(c.attr & kAttrReverse);
}

// The glyph of a blank cell from the mask of its set pixels (one byte a
// line, bit 7 the leftmost pixel).
uint32_t graphics_glyph(const uint8_t (&set)[kCellLines]) {
  bool top = set[0] == 0xFF, bottom = set[kCellLines - 1] == 0xFF;
  bool left = true, right = true;
  for (int y = 0; y < kCellLines; ++y) {
    if (y > 0 && set[y]) top = false;
    if (y < kCellLines - 1 && set[y]) bottom = false;
    if (set[y] != 0x80) left = false;
    if (set[y] != 0x01) right = false;
  }
  if (top) return 0x2594;
  if (bottom) return 0x2581;
  if (left) return 0x258F;
  if (right) return 0x2595;
  // Braille dots 1-3 and 7 are the left column top to bottom, 4-6 and 8 the right.
  static constexpr uint8_t kLeftDot[4] = {0x01, 0x02, 0x04, 0x40};
  static constexpr uint8_t kRightDot[4] = {0x08, 0x10, 0x20, 0x80};
  uint32_t dots = 0;
  for (int by = 0; by < 4; ++by) {
    uint8_t any = 0;
    for (int y = by * 4; y < by * 4 + 4; ++y) any |= set[y];
    if (any & 0xF0) dots |= kLeftDot[by];
    if (any & 0x0F) dots |= kRightDot[by];
  }
  return 0x2800 + dots;
}

// The graphics of one cell, from its 16 bytes in each plane.
CellGfx analyse(const MachineState& m, int row, int col) {
  CellGfx g{-1, 0, 0, 0};
  const int base = row * kCellLines * kTextCols + col;
  uint8_t lines[3][kCellLines];
  uint8_t set[kCellLines];
  uint8_t any = 0;
  uint32_t hash = 2166136261u;
  for (int y = 0; y < kCellLines; ++y) {
    for (int p = 0; p < 3; ++p) {
      lines[p][y] = m.planes[p][base + y * kTextCols];
      hash = (hash ^ lines[p][y]) * 16777619u;
    }
    set[y] = lines[0][y] | lines[1][y] | lines[2][y];
    any |= set[y];
  }
  if (!any) return g;
  g.hash = hash | 1;

  int count[8] = {};
  for (int y = 0; y < kCellLines; ++y) {
    if (!set[y]) continue;
    for (int c = 1; c < 8; ++c) {
      const uint8_t mask = uint8_t((c & 1 ? lines[0][y] : ~lines[0][y]) &
                                   (c & 2 ? lines[1][y] : ~lines[1][y]) &
                                   (c & 4 ? lines[2][y] : ~lines[2][y]));
      count[c] += std::popcount(mask);
    }
  }
  int most = 1;
  for (int c = 1; c < 8; ++c) {
    if (count[c] > kMajority) g.background = c;
    if (count[c] > count[most]) most = c;
  }
  if (g.background < 0 && shows_blank(m.cells[row][col])) {
    g.glyph = graphics_glyph(set);
    g.glyph_colour = most;
  }
  return g;
}

// Builds the output and keeps what the terminal's cursor and attributes are.
class Emitter {
 public:
  explicit Emitter(std::string& out) : out_(out) {}

  void move(int row, int col) {
    begin();
    if (row == row_ && col == col_) return;
    out_ += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
    row_ = row;
    col_ = col;
  }

  void look(const Look& l) {
    begin();
    if (have_look_ && l == look_) return;
    out_ += "\x1b[0;";
    out_ += std::to_string(30 + kAnsiOfColour[l.fg & 7]);
    if (l.bg >= 0) out_ += ";" + std::to_string(40 + kAnsiOfColour[l.bg & 7]);
    if (l.blink) out_ += ";5";
    if (l.reverse) out_ += ";7";
    out_ += 'm';
    look_ = l;
    have_look_ = true;
  }

  // A character at (row, col) that the host advances over by `advance`
  // cells (0: not known).
  void put(int row, int col, const Look& l, uint32_t cp, int advance) {
    look(l);
    move(row, col);
    utf8_append(out_, cp);
    col_ = advance ? col + advance : -1;
  }

  bool set_look() const { return have_look_; }

 private:
  // The cursor is hidden while cells are drawn.
  void begin() {
    if (started_) return;
    started_ = true;
    out_ += "\x1b[?25l";
  }

  std::string& out_;
  bool started_ = false;
  int row_ = -1, col_ = -1;
  Look look_{};
  bool have_look_ = false;
};

// The look of text of an attribute over a background.
Look text_look(uint8_t attr, int background) {
  return Look{attr & kAttrColorMask, background, bool(attr & kAttrReverse),
              bool(attr & kAttrBlink)};
}

// A cell where the text layer shows nothing: a graphics glyph or a blank.
void draw_blank(Emitter& e, int row, int col, const TextCell& c, const CellGfx& g) {
  if (g.glyph) {
    e.put(row, col, Look{g.glyph_colour, -1, false, false}, g.glyph, 0);
    return;
  }
  Look l = text_look(c.attr, g.background);
  if (c.attr & kAttrSecret) l.reverse = l.blink = false;
  e.put(row, col, l, ' ', 1);
}

// Draws the changed cells of one row.
void draw_row(Emitter& e, const MachineState& m, int row, const CellGfx (&g)[kTextCols],
              bool (&changed)[kTextCols]) {
  const TextCell* line = m.cells[row];
  for (int col = 0; col < kTextCols; ++col) {
    const TextCell& c = line[col];
    const bool pair = c.kind == kCellLead && col + 1 < kTextCols && line[col + 1].kind == kCellTrail;
    if (!pair) {
      if (!changed[col]) continue;
      if (shows_blank(c)) {
        draw_blank(e, row, col, c, g[col]);
      } else {
        uint32_t cp = c.kind == kCellSingle ? sjis_byte_to_unicode(c.byte) : 0;
        if (cp < 0x20 || cp == 0x7F) cp = kLone;
        e.put(row, col, text_look(c.attr, g[col].background), cp, 1);
      }
      continue;
    }
    if (!changed[col] && !changed[col + 1]) {
      ++col;
      continue;
    }
    if (c.attr & kAttrSecret) {
      draw_blank(e, row, col, c, g[col]);
      draw_blank(e, row, col + 1, line[col + 1], g[col + 1]);
      ++col;
      continue;
    }
    const Look l = text_look(c.attr, g[col].background);
    const uint32_t cp = sjis_pair_to_unicode(c.byte, line[col + 1].byte);
    if (cp == 0) {
      e.put(row, col, l, kLone, 1);
      e.put(row, col + 1, l, kLone, 1);
    } else if (host_wide(cp)) {
      e.put(row, col, l, cp, 2);
    } else {
      const uint32_t fill = second_cell_fill(cp);
      e.put(row, col + 1, l, fill, fill == ' ' ? 1 : 0);
      e.put(row, col, l, cp, 0);
      if (fill != ' ' && col + 2 < kTextCols) changed[col + 2] = true;
    }
    ++col;
  }
}

bool same_cell(const TextCell& a, const TextCell& b) {
  return a.byte == b.byte && a.attr == b.attr && a.kind == b.kind;
}

// Marks the cells that differ from what the terminal shows, with both
// halves of a double-byte character shown before or now.
void find_changes(const MachineState& m, int row, const CellGfx (&g)[kTextCols], bool full,
                  bool (&changed)[kTextCols]) {
  const TextCell* now = m.cells[row];
  const TextCell* shown = m.term_cells[row];
  for (int col = 0; col < kTextCols; ++col) {
    const uint8_t bg = g[col].background < 0 ? kNoBackground : uint8_t(g[col].background);
    changed[col] = full || !same_cell(now[col], shown[col]) || g[col].hash != m.term_gfx_hash[row][col] ||
                   bg != m.term_glyph_bg[row][col];
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (int col = 0; col < kTextCols; ++col) {
      if (!changed[col]) continue;
      const bool left_half = now[col].kind == kCellLead || shown[col].kind == kCellLead;
      const bool right_half = now[col].kind == kCellTrail || shown[col].kind == kCellTrail;
      if (left_half && col + 1 < kTextCols && !changed[col + 1]) grew = changed[col + 1] = true;
      if (right_half && col > 0 && !changed[col - 1]) grew = changed[col - 1] = true;
    }
  }
}

}  // namespace

void term_cell_graphics(const MachineState& m, int row, int col, int& background,
                        uint32_t& glyph, int& glyph_colour) {
  const CellGfx g = analyse(m, row, col);
  background = g.background;
  glyph = g.glyph;
  glyph_colour = g.glyph_colour;
}

std::string term_render(MachineState& m, bool full) {
  full = full || !m.term_valid;
  std::string out;
  out.reserve(full ? 32768 : 256);
  Emitter e(out);
  for (int row = 0; row < kTextRows; ++row) {
    CellGfx g[kTextCols];
    for (int col = 0; col < kTextCols; ++col) g[col] = analyse(m, row, col);
    bool changed[kTextCols];
    find_changes(m, row, g, full, changed);
    draw_row(e, m, row, g, changed);
    for (int col = 0; col < kTextCols; ++col) {
      m.term_glyph_bg[row][col] = g[col].background < 0 ? kNoBackground : uint8_t(g[col].background);
      m.term_gfx_hash[row][col] = g[col].hash;
    }
  }
  std::memcpy(m.term_cells, m.cells, sizeof m.term_cells);
  m.term_valid = 1;

  if (e.set_look()) out += "\x1b[0m";
  const int crow = m.cursor_row < kTextRows ? m.cursor_row : kTextRows - 1;
  const int ccol = m.cursor_col < kTextCols ? m.cursor_col : kTextCols - 1;
  out += "\x1b[" + std::to_string(crow + 1) + ';' + std::to_string(ccol + 1) + 'H';
  out += m.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

}  // namespace pc98
