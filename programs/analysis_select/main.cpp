// olv_k: makes another existing analysis data set the current one.  It lists
// the analysis names that have a NAME.HEN in the data directory and runs
// the common analysis-name screen, which writes the chosen name into
// OLV.DEV at once.
#include "common/analist.h"
#include "common/console.h"
#include "common/services.h"
#include "platform/dos.h"

using namespace olv;

namespace {

// Ctrl-C: the list goes, the program ends with exit code 1.
void asel_on_interrupt() {
  pc98::dos_set_break_handler(asel_on_interrupt);
  scr_cursor(0);
  frame_clear_work_area();
  file_delete_work("WKAINAME.WK", 0);
  msg_show("強制終了しました");
  frame_clear_indicator();
  pc98::mach_exit(1);
}

int asel_main() {
  pc98::platform_start();
  pc98::dos_set_break_handler(asel_on_interrupt);
  fkey_install();
  env_load_save(0);
  env_settings().monochrome_saved = env_settings().monochrome;
  scr_init(1);
  int count = ana_build_list("HEN");
  if (count == 0) {
    msg_show_error(15);
    return 1;
  }
  if (count > 0) ana_select_screen(count);
  frame_clear_work_area();
  file_delete_work("WKAINAME.WK", 0);
  scr_cursor(0);
  return count > 0 ? 0 : 1;
}

}  // namespace

int main() { return asel_main(); }
