// A line or a rectangle outline on the graphics plane, placed by text-cell
// corners: column c is pixel x = 8c and row r pixel y = 16r (both from 0).
#include "common/services.h"
#include "platform/gfx.h"
#include "programs/variables/vardef.h"

namespace olv {

int scr_draw_cell_box(int x1, int y1, int x2, int y2, int colour, int box) {
  pc98::gfx_set_color(env_settings().monochrome != 0 ? 7 : colour);
  if (box == 0) {
    pc98::gfx_move_to(x1 * 8, y1 * 16);
    pc98::gfx_line_to(x2 * 8, y2 * 16);
  } else {
    pc98::gfx_rectangle(x1 * 8, y1 * 16, x2 * 8, y2 * 16);
  }
  return 0;
}

}  // namespace olv
