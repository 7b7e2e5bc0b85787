// Drawing the machine's screen on a host terminal.
//
// The composed screen is sent as UTF-8 text with colours, reverse and
// blink, changed cells only (the machine keeps what the terminal shows, so
// that a program started by another goes on from there).  Every character
// takes exactly the cells it takes on the PC-98: a double-byte character
// two, a single-byte one one, whatever the host thinks of its width (the
// cursor is placed before each character whose host width could differ).
// The graphics planes show beneath the text: a cell whose 8 x 16 pixels are
// mostly one colour takes it as background; a blank cell with lines or
// points in it shows a braille or block-element glyph in their colour.
#pragma once

#include <string>

#include "platform/machine.h"

namespace pc98 {

// The bytes that bring the terminal from what it shows to the machine's
// screen; marks the screen as shown.  full: redraw every cell.
std::string term_render(MachineState& m, bool full);
// What a cell of the graphics shows: background colour (-1 none) and the
// glyph for a blank cell (0 none), from the cell's 8 x 16 pixels.
void term_cell_graphics(const MachineState& m, int row, int col, int& background,
                        uint32_t& glyph, int& glyph_colour);

}  // namespace pc98
