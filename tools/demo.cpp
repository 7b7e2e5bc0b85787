// A small program on the platform layer alone: it draws text, a filled box
// and a line, programs the function keys, and shows the keys it reads.
// F1 starts a second copy of itself, which draws over the same screen and
// reads the same keys; F10 ends.  It shows how the layer behaves in the
// terminal and in headless runs.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos.h"

using namespace pc98;

namespace {

void locate(int row, int col) { con_printf("\x1b[%d;%dH", row, col); }

void draw_frame(bool child) {
  con_puts("\x1b[>1h\x1b[>5h\x1b[m\x1b[2J");
  gfx_clear();
  locate(2, 10);
  con_puts("\x1b[33m");
  con_puts(child ? "子プログラムの画面です" : "ＰＣ－９８互換層のデモ");
  con_puts("\x1b[m");
  // A box with a blue inside and a magenta border, like the menus' boxes.
  gfx_set_color(3);
  gfx_rectangle(8 * 8, 16 * 3, 8 * 60, 16 * 6);
  gfx_set_color(1);
  gfx_flood_fill(8 * 8 + 1, 16 * 3 + 1, 3);
  locate(5, 12);
  con_puts(child ? "F10 で親に戻ります" : "キーを押して下さい（F1 子プログラム  F10 終了）");
  gfx_set_color(2);
  gfx_move_to(80, 320);
  gfx_line_to(560, 380);
  locate(24, 1);
  con_puts("\x1b[36;7m  F1  \x1b[m  \x1b[36;7m F10  \x1b[m");
}

void program_keys() {
  for (int k = 1; k <= 10; ++k) {
    uint8_t def[16] = {};
    def[0] = 0x1B;
    def[1] = uint8_t('0' + k - 1);
    dos_fkey_write(k, def);
  }
}

void show_key(int count, const std::string& what) {
  locate(10, 12);
  con_printf("\x1b[mキー %3d: %-30s", count, what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool child = argc > 1 && std::strcmp(argv[1], "child") == 0;
  platform_start();
  gfx_set_mode(kGfxMode640x400x8);
  program_keys();
  draw_frame(child);
  int count = 0;
  for (;;) {
    int b = con_getch();
    std::string what;
    if (b == 0x1B) {
      int d = con_getch();
      if (d >= '0' && d <= '9') {
        int k = d - '0' + 1;
        if (k == 10) break;
        if (k == 1 && !child) {
          std::string self = std::string("A:\\") + "OLV_DEMO.EXE child";
          const char* dir = std::getenv("OLV_DEMO_DIR");
          if (dir && *dir) self = std::string(dir) + "\\OLV_DEMO.EXE child";
          int rc = dos_system(self.c_str());
          draw_frame(false);
          char buf[64];
          std::snprintf(buf, sizeof buf, "子プログラムの終了 %d", rc);
          show_key(++count, buf);
          continue;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "F%d", k);
        what = buf;
      } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "ESC %02X", d);
        what = buf;
      }
    } else {
      char buf[32];
      if (b >= 0x20 && b < 0x7F) std::snprintf(buf, sizeof buf, "'%c' (%02X)", b, b);
      else std::snprintf(buf, sizeof buf, "%02X", b);
      what = buf;
    }
    show_key(++count, what);
  }
  locate(12, 12);
  con_puts(child ? "子プログラム終了" : "終了します");
  return 0;
}
