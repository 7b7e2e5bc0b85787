// Start-up of an analysis program: the failure screen, the setting number
// of the command line and the variable list of the setting.
#include <cstring>

#include "common/anaset.h"
#include "common/console.h"
#include "common/services.h"
#include "kit/analysis_kit.h"
#include "platform/dos.h"

namespace olv {

void start_fail(int message, void (*before)()) {
  if (before != nullptr) before();
  scr_init(1);
  msg_show_error(message);
  pc98::mach_exit(1);
}

int start_setting_number(const char* text) {
  if (text == nullptr || *text == '\0' || std::strlen(text) > 5) return -1;
  int value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
  }
  return value >= 1 ? value : -1;
}

int start_read_list(int number, int method, int variables, int checked_from, int16_t* chosen,
                    int slots, int& count, int& message) {
  char path[kPathMax];
  path_get_analysis_file(path, "ANA");
  AnalysisSetting setting;
  if (anaset_read_setting(path, number, method, variables, setting, message) != 0) return -1;
  const VariableListSetting& list = setting.list;
  // An empty slot inside the count names no variable: such a list cannot
  // be computed and is refused like any other damaged setting.
  if (list.n >= checked_from) {
    for (int j = 0; j < list.n; ++j) {
      if (list.variables[j] < 1) {
        message = kAnaMsgDamaged;
        return -1;
      }
    }
  }
  count = list.n;
  for (int j = 0; j < slots; ++j) chosen[j] = j < list.n ? list.variables[j] : 0;
  message = 0;
  return 0;
}

}  // namespace olv
