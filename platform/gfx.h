// The graphics library of the PC-98 display: 640 x 400 pixels, 8 colours,
// drawn into the three planes of the machine state (plane 0 blue, 1 red,
// 2 green; 80 bytes a pixel line, bit 7 the leftmost pixel).  Colour c sets
// plane 0 when bit 0 of c is set, plane 1 for bit 1, plane 2 for bit 2, so
// 0 black, 1 blue, 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white.
//
// Choices this library makes where the callers leave them open:
// - Pixel coordinates are always screen coordinates (0..639, 0..399); the
//   viewport only clips and is the target of the window mapping.
// - The viewport holds both of its corners: x1 <= x <= x2, y1 <= y <= y2,
//   intersected with the screen.
// - Window coordinates map linearly: the window's x1 goes to the viewport's
//   left edge and x2 to its right edge; with y pointing up the window's y1
//   goes to the viewport's bottom edge, otherwise to its top edge.  The
//   result is rounded to the nearest pixel (halves away from zero).
// - A line style is a 16-bit pattern, bit 15 for the first pixel; every
//   line and every side of a rectangle starts the pattern afresh.
// - Lines are Bresenham lines, both end points drawn, clipped pixel by pixel.
//
// Status results: 0 done; -1 the graphics mode is not selected; -2 an
// argument is out of range; -3 nothing of it lies inside the viewport;
// -4 a flood fill could not start (the point is outside the viewport or
// already has the border colour).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pc98 {

constexpr int kGfxMode640x400x8 = 81;

int gfx_set_mode(int mode);          // 81; any other mode -2
int gfx_clear();                     // all three planes to 0; the text stays
int gfx_set_color(int colour);       // 0-7
int gfx_get_color();
int gfx_set_line_style(uint16_t pattern);
int gfx_set_viewport(int x1, int y1, int x2, int y2);
// Real-valued window over the viewport; y_up selects y pointing upwards.
int gfx_set_window(bool y_up, double x1, double y1, double x2, double y2);
// Back to pixel coordinates: viewport the whole screen, window 0..640 x 0..400, y down.
int gfx_reset_window();

// Pixel coordinates.
int gfx_move_to(int x, int y);
int gfx_line_to(int x, int y);
int gfx_rectangle(int x1, int y1, int x2, int y2);     // outline
int gfx_set_pixel(int x, int y);
int gfx_get_pixel(int x, int y);                       // colour 0-7, or -3 outside the screen
int gfx_flood_fill(int x, int y, int border_colour);   // fills with the current colour
void gfx_current_position(int& x, int& y);             // in pixels

// Window coordinates.
int gfx_move_to_w(double x, double y);
int gfx_line_to_w(double x, double y);
int gfx_rectangle_w(double x1, double y1, double x2, double y2);
int gfx_set_pixel_w(double x, double y);
void gfx_window_to_pixel(double x, double y, int& px, int& py);

// Per-process library state back to the start (tests).
void gfx_reset_state();

}  // namespace pc98
