// A small program on the common library: it starts the way every program
// of the package starts and shows the system frame (message area, file-name
// box, the top menu as a side panel with item 2 highlighted), a menu of its
// own and a confirmation box.  The headless tests use it to check the
// library's screens end to end.
#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"

using namespace olv;

namespace {

void draw_frame() {
  fkey_draw_bar(5, 1);
  frame_draw_message_area();
  frame_draw_file_box();
  frame_draw_top_panel(2);
}

}  // namespace

int main() {
  pc98::platform_start();
  fkey_install();
  env_load_save(0);
  env_settings().monochrome_saved = env_settings().monochrome;
  scr_init(1);
  draw_frame();

  MenuDescriptor menu{20, 40, 3, 3, 1};
  const char* texts[] = {
      "    見本のメニュー  ", "                    ",
      "1. 確認の箱         ", "2. メッセージ       ", "e. 終  了           ",
  };
  for (;;) {
    int choice = menu_run(menu, texts);
    if (choice == 3) break;
    if (choice == 1) {
      int answer = dlg_confirm(2, 5);
      fkey_draw_bar(5, 0);
      msg_show(answer == 1 ? "はいが選ばれました" : answer == 2 ? "いいえが選ばれました"
                                                                 : "取り消されました");
    } else {
      msg_show_error(1);
    }
  }
  scr_locate(0, 0);
  return 0;
}
