// The terminal and headless front ends.
#include "platform/frontend.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_signal.h"
#include "platform/dosfs.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screenshot.h"
#include "platform/sixel.h"
#include "platform/term_render.h"
#include "platform/textscreen.h"

namespace pc98 {
namespace {

// Milliseconds of the monotonic clock.  (<chrono> cannot be used: its
// literals do not encode in the execution character set CP932.)
long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

constexpr long long kOutputRefreshMs = 40;
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[H\x1b[2J\x1b[?25l";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

struct FrontEnd {
  bool started = false;
  bool headless = false;
  bool own_screen = false;     // this process entered the alternate screen
  bool raw = false;            // this process changed the terminal mode
  bool too_small = false;
  termios saved{};
  long long last_draw = 0;
  std::string screen_path;     // OLV_SCREEN
  std::string shot_dir;        // OLV_SCREENSHOT
  bool sixel = false;          // OLV_SIXEL=1: the screen as one sixel image
};

FrontEnd g;
volatile sig_atomic_t g_resized = 1;

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= size_t(w);
  }
}

void write_text(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) std::rename(tmp.c_str(), path.c_str());
  else std::remove(tmp.c_str());
}

// Restores the terminal using only calls that are safe in a signal handler.
void restore_terminal() {
  if (g.own_screen) write_all(1, kLeaveScreen, sizeof kLeaveScreen - 1);
  if (g.raw) tcsetattr(0, TCSANOW, &g.saved);
}

void on_winch(int) { g_resized = 1; }

bool check_size() {
  winsize ws{};
  if (ioctl(1, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return true;
  return ws.ws_col >= kTextCols && ws.ws_row >= kTextRows;
}

// The composed screen as a sixel image at the top left, when it differs
// from the one drawn last (or force); the cursor is saved and put back.
void draw_sixel(MachineState& m, bool force) {
  std::vector<uint8_t> img = screenshot_compose(m);
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (uint8_t b : img) h = (h ^ b) * 1099511628211ull;
  if (h == 0) h = 1;  // 0 stands for "nothing drawn yet"
  // The hash is the machine's: a program started by another may have drawn
  // something else over the image in the meantime.
  if (!force && h == m.term_sixel_hash) return;
  std::string out = "\x1b" "7" "\x1b[H";
  out += sixel_encode(img, 640, 400);
  out += "\x1b" "8";
  write_all(1, out.data(), out.size());
  m.term_sixel_hash = h;
  m.term_valid = 1;
}

void draw_terminal(bool force) {
  MachineState& m = mach_state();
  bool full = force;
  if (g_resized) {
    g_resized = 0;
    bool small = !check_size();
    if (small) {
      static const char msg[] =
          "\x1b[0m\x1b[H\x1b[2J"
          "This program needs a terminal of at least 80 columns by 25 rows.\r\n"
          "Please enlarge the window.";
      write_all(1, msg, sizeof msg - 1);
      g.too_small = true;
      m.term_valid = 0;
      return;
    }
    if (g.too_small) write_all(1, "\x1b[0m\x1b[2J", 8);
    g.too_small = false;
    full = true;
  }
  if (g.too_small) return;
  if (g.sixel) {
    draw_sixel(m, full || !m.term_valid);
  } else {
    std::string out = term_render(m, full || !m.term_valid);
    write_all(1, out.data(), out.size());
  }
  g.last_draw = now_ms();
}

void hook_before_wait() { frontend_refresh(); }

void hook_snapshot(const char* name) { frontend_snapshot(name); }

void hook_exhausted() {
  // The exit hook writes the screen.
  std::fputs("key script exhausted\n", stderr);
  mach_state().script_exhausted = 1;
  mach_exit(97);
}

void hook_script_error(const char* what) {
  std::fprintf(stderr, "key script: %s\n", what);
  mach_state().script_failed = 1;
  mach_exit(96);
}

void at_end() { frontend_shutdown(); }

std::string read_file(const char* path, bool& ok) {
  std::string text;
  FILE* f = std::fopen(path, "rb");
  ok = f != nullptr;
  if (!f) return text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

void start_headless() {
  const char* keys = std::getenv("OLV_KEYS");
  if (keys && *keys) {
    bool ok = false;
    std::string script = read_file(keys, ok);
    if (!ok) {
      std::fprintf(stderr, "key script: cannot read %s\n", keys);
      std::exit(96);
    }
    kbd_use_script(std::move(script));
  } else {
    kbd_use_none();
  }
  if (const char* s = std::getenv("OLV_SCREEN")) g.screen_path = s;
  if (const char* s = std::getenv("OLV_SCREENSHOT")) g.shot_dir = s;
  KeySourceHooks hooks;
  hooks.snapshot = hook_snapshot;
  hooks.exhausted = hook_exhausted;
  hooks.script_error = hook_script_error;
  kbd_set_hooks(hooks);
}

static_assert(sizeof(termios) <= sizeof(MachineState::term_orig));

// The first program's terminal settings, shared by the run.
bool original_settings(termios& t) {
  const MachineState& m = mach_state();
  if (!m.term_orig_valid) return false;
  std::memcpy(&t, m.term_orig, sizeof t);
  return true;
}

// Raw input (Ctrl-C still raising SIGINT) and, for the run, the alternate
// screen.  Each process restores at its end what it found at its start.
void enter_terminal(bool first) {
  MachineState& m = mach_state();
  termios found{};
  bool have = tcgetattr(0, &found) == 0;
  if (first && have) {
    g.saved = found;
    g.raw = true;
    if (mach_is_owner()) {
      std::memcpy(m.term_orig, &found, sizeof found);
      m.term_orig_valid = 1;
    }
  }
  termios raw{};
  if (!original_settings(raw)) raw = found;
  if (have) {
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  if (mach_is_owner() && first) {
    g.own_screen = true;
    m.term_alt_screen = 1;
  }
  if (m.term_alt_screen && (first ? mach_is_owner() : true)) {
    write_all(1, kEnterScreen, sizeof kEnterScreen - 1);
    m.term_valid = 0;
    m.term_sixel_hash = 0;
  }
}

void start_terminal() {
  const char* sixel = std::getenv("OLV_SIXEL");
  g.sixel = sixel && std::strcmp(sixel, "1") == 0;
  enter_terminal(true);
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  dos_set_terminal_restore(restore_terminal);
  kbd_use_terminal(0);
  KeySourceHooks hooks;
  hooks.before_wait = hook_before_wait;
  kbd_set_hooks(hooks);
}

}  // namespace

void frontend_start() {
  if (g.started) return;
  g.started = true;
  const char* mode = std::getenv("OLV_CONSOLE");
  g.headless = (mode && std::strcmp(mode, "headless") == 0) || !isatty(0) || !isatty(1);
  MachineState& m = mach_state();
  if (mach_is_owner()) {
    m.headless = g.headless ? 1 : 0;
    // The first program starts on the drive whose mapping holds the host
    // working directory, in that directory; else on A: in its root.
    char cwd[4096];
    int drive = 0;
    std::string dir = "\\";
    if (getcwd(cwd, sizeof cwd)) dos_drive_of_host(cwd, drive, dir);
    m.current_drive = uint8_t(drive);
    std::snprintf(m.cwd[drive], sizeof m.cwd[drive], "%s", dir.c_str());
  }
  if (g.headless) start_headless();
  else start_terminal();
  mach_add_exit_hook(at_end);
}

bool frontend_headless() { return g.headless; }

void frontend_after_output() {
  if (g.headless || !g.started) return;
  if (now_ms() - g.last_draw >= kOutputRefreshMs) draw_terminal(false);
}

void frontend_refresh() {
  if (g.headless || !g.started) return;
  draw_terminal(false);
}

void frontend_snapshot(const char* name) {
  if (!g.headless) return;
  const MachineState& m = mach_state();
  if (!g.screen_path.empty()) {
    std::string base = g.screen_path;
    if (name) base += std::string(".") + name;
    write_text(base, tscr_dump_text(m));
    write_text(base + ".attr", tscr_dump_attr(m));
  }
  if (!g.shot_dir.empty()) {
    std::string png = g.shot_dir + "/" + (name ? name : "end") + ".png";
    screenshot_write_png(m, png.c_str());
  }
}

// The terminal for a DOS shell: the settings and the screen the first
// program of the run found, whichever program starts the shell.
void frontend_suspend() {
  if (g.headless || !g.started) return;
  draw_terminal(false);
  if (mach_state().term_alt_screen) write_all(1, kLeaveScreen, sizeof kLeaveScreen - 1);
  termios orig{};
  if (original_settings(orig)) tcsetattr(0, TCSANOW, &orig);
  else if (g.raw) tcsetattr(0, TCSANOW, &g.saved);
}

void frontend_resume() {
  if (g.headless || !g.started) return;
  enter_terminal(false);
  mach_state().term_valid = 0;
  draw_terminal(true);
}

void frontend_shutdown() {
  if (!g.started) return;
  if (g.headless) {
    frontend_snapshot(nullptr);
    return;
  }
  draw_terminal(false);
  restore_terminal();
  g.own_screen = false;
  g.raw = false;
}

}  // namespace pc98
