// Ctrl-C and fatal-signal handlers of the analysis programs.
#include "kit/abort.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/console.h"
#include "common/services.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace olv {
namespace {

constexpr char kSpool[] = "WPRNFILE.WK";
constexpr int kFaultMessage = 45;
constexpr int kFloatMessage = 46;
constexpr int kScreenBytes = 1024;

// What the fault handlers write, prepared outside the signal handler.
struct AbortState {
  char fault_screen[kScreenBytes] = {};
  size_t fault_length = 0;
  char float_screen[kScreenBytes] = {};
  size_t float_length = 0;
  char spool_host[512] = {};
};

AbortState& state() {
  static AbortState s;
  return s;
}

// The text of message n from OLV.ERM (program directory, else the current
// one), blanks at the end removed; when the file or the number is missing,
// the same general text that the message line shows for it.
std::string message_text(int n) {
  char path[kPathMax];
  path_get_program("OLV.ERM", path);
  int handle = pc98::dos_open(path, pc98::kDosRead);
  if (handle < 0) handle = pc98::dos_open("OLV.ERM", pc98::kDosRead);
  std::string text;
  char key[5];
  std::snprintf(key, sizeof key, "%4d", n);
  if (handle >= 0) {
    MessageRecord record;
    while (pc98::dos_read(handle, &record, sizeof record) == int(sizeof record)) {
      if (std::memcmp(record.number, key, 4) == 0) {
        text.assign(record.text, sizeof record.text);
        break;
      }
    }
    pc98::dos_close(handle);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  if (text.empty()) {
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, "エラー番号 = %3d のエラーが発生しました", n);
    text = fallback;
  }
  return text;
}

// The escape sequence of a colour attribute as the console routines send it.
std::string colour(int attribute) {
  static constexpr int kAnsi[8] = {30, 34, 31, 35, 32, 36, 33, 37};
  if (env_settings().monochrome != 0) return "\x1b[m";
  return "\x1b[" + std::to_string(kAnsi[attribute & 7]) + "m";
}

std::string locate(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Cursor hidden, rows 1-21 and 24 cleared, the error line blanked, the
// beep and the message in red at row 23, column 2, as msg_show_error shows
// it, and the edit-mode indicator cleared.
std::string fault_screen(int message) {
  std::string s = "\x1b[>5h";
  for (int row = 1; row <= 21; ++row) s += locate(row, 1) + "\x1b[0K";
  s += locate(24, 1) + "\x1b[0K";
  s += locate(23, 2) + colour(kAttrText) + std::string(55, ' ');
  s += '\a';
  s += locate(23, 2) + colour(kAttrError);
  s += message_text(message) + colour(kAttrText);
  s += locate(23, 71) + "\x1b[0K";
  return s;
}

void keep(char* target, size_t& length, const std::string& bytes) {
  length = bytes.size() < size_t(kScreenBytes) ? bytes.size() : size_t(kScreenBytes);
  std::memcpy(target, bytes.data(), length);
}

// The steps every fault handler takes, with prepared bytes only.
[[noreturn]] void end_after_fault(const char* screen, size_t length) {
  pc98::gfx_set_mode(pc98::kGfxMode640x400x8);
  pc98::gfx_clear();
  pc98::con_write(screen, length);
  if (state().spool_host[0] != '\0') unlink(state().spool_host);
  pc98::mach_emergency_release();
  _exit(1);
}

}  // namespace

int abort_install() {
  pc98::dos_set_break_handler(sig_handle_interrupt);
  pc98::dos_set_fault_handler(SIGABRT, sig_handle_fault);
  pc98::dos_set_fault_handler(SIGILL, sig_handle_fault);
  pc98::dos_set_fault_handler(SIGSEGV, sig_handle_fault);
  pc98::dos_set_fpe_handler(sig_handle_float_error);
  return abort_prepare();
}

int abort_prepare() {
  AbortState& s = state();
  keep(s.fault_screen, s.fault_length, fault_screen(kFaultMessage));
  keep(s.float_screen, s.float_length, fault_screen(kFloatMessage));
  char spool[kPathMax];
  path_get_work(kSpool, 0, spool);
  std::string host;
  if (pc98::dos_host_path(spool, host) == 0 && host.size() < sizeof s.spool_host)
    std::snprintf(s.spool_host, sizeof s.spool_host, "%s", host.c_str());
  else
    s.spool_host[0] = '\0';
  return 0;
}

void sig_handle_interrupt() {
  pc98::dos_set_break_handler(sig_handle_interrupt);
  scr_init(1);
  scr_cursor(0);
  frame_clear_work_area();
  file_delete_work(kSpool, 0);
  msg_show("強制終了しました");
  frame_clear_indicator();
  pc98::mach_exit(1);
}

void sig_handle_fault(int) {
  end_after_fault(state().fault_screen, state().fault_length);
}

void sig_handle_float_error(int) {
  end_after_fault(state().float_screen, state().float_length);
}

std::string abort_prepared_screen(int message) {
  const AbortState& s = state();
  if (message == kFloatMessage) return std::string(s.float_screen, s.float_length);
  return std::string(s.fault_screen, s.fault_length);
}

std::string abort_prepared_spool() { return state().spool_host; }

}  // namespace olv
