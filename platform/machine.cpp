// The machine state of one run: a memory-mapped file created by the first
// program and named in OLV_MACHINE for the programs it starts.
#include "platform/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/lowmem.h"

namespace pc98 {
namespace {

constexpr uint32_t kMagic = 0x3839434F;  // "OC98"
constexpr uint32_t kVersion = 1;

MachineState* g_state = nullptr;
bool g_owner = false;
bool g_mapped = false;
std::string g_path;
char g_unlink_path[512];  // for the signal-safe release
std::vector<MachExitHook> g_hooks;
bool g_hooks_run = false;

// Power-on definitions of the definable keys, as the PC-98's DOS sets them.
struct DefaultDef { int key; const char* text; };
const DefaultDef kDefaults[] = {
    {1, "\x1bS"}, {2, "\x1bT"}, {3, "\x1bU"}, {4, "\x1bV"}, {5, "\x1bW"},
    {6, "\x1b" "E"}, {7, "\x1bJ"}, {8, "\x1bP"}, {9, "\x1bQ"}, {10, "\x1bZ"},
    {kKeyRollUp, ""}, {kKeyRollDown, ""}, {kKeyIns, "\x1bP"}, {kKeyDel, "\x1b" "D"},
    {kKeyUp, "\x0b"}, {kKeyLeft, "\x08"}, {kKeyRight, "\x0c"}, {kKeyDown, "\x0a"},
    {kKeyHomeClr, "\x1e"}, {kKeyHelp, ""}, {kKeyShiftHome, "\x1a"},
};

void run_hooks() {
  if (g_hooks_run) return;
  g_hooks_run = true;
  for (auto it = g_hooks.rbegin(); it != g_hooks.rend(); ++it) (*it)();
}

void at_exit() {
  run_hooks();
  mach_release();
}

MachineState* map_file(int fd) {
  void* p = mmap(nullptr, sizeof(MachineState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<MachineState*>(p);
}

bool attach_existing(const char* path) {
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size != off_t(sizeof(MachineState))) {
    close(fd);
    return false;
  }
  MachineState* m = map_file(fd);
  close(fd);
  if (!m) return false;
  if (m->magic != kMagic || m->version != kVersion || m->size != sizeof(MachineState)) {
    munmap(m, sizeof(MachineState));
    return false;
  }
  g_state = m;
  g_mapped = true;
  g_path = path;
  return true;
}

bool create_new() {
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/olv-machine-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return false;
  if (ftruncate(fd, sizeof(MachineState)) != 0) {
    close(fd);
    unlink(buf.data());
    return false;
  }
  MachineState* m = map_file(fd);
  close(fd);
  if (!m) {
    unlink(buf.data());
    return false;
  }
  g_state = m;
  g_mapped = true;
  g_path = buf.data();
  std::strncpy(g_unlink_path, g_path.c_str(), sizeof g_unlink_path - 1);
  setenv("OLV_MACHINE", g_path.c_str(), 1);
  mach_reset(*m);
  return true;
}

}  // namespace

void mach_reset(MachineState& m) {
  std::memset(&m, 0, sizeof m);
  m.magic = kMagic;
  m.version = kVersion;
  m.size = sizeof(MachineState);
  m.owner_pid = int32_t(getpid());
  for (auto& row : m.cells)
    for (auto& c : row) c = TextCell{' ', kAttrDefault, kCellSingle, 0};
  m.cursor_visible = 1;
  m.fkey_line = 1;
  m.cursor_shape = 0x000F;
  m.attr = kAttrDefault;
  for (const auto& d : kDefaults)
    std::strncpy(reinterpret_cast<char*>(m.fkey_defs[d.key]), d.text, kFkeyBlock - 1);
  m.lowmem[kBiosKeyHead] = uint8_t(kBiosKeyBuffer);
  m.lowmem[kBiosKeyHead + 1] = uint8_t(kBiosKeyBuffer >> 8);
  m.lowmem[kBiosKeyTail] = uint8_t(kBiosKeyBuffer);
  m.lowmem[kBiosKeyTail + 1] = uint8_t(kBiosKeyBuffer >> 8);
  for (auto& d : m.cwd) std::strcpy(d, "\\");
}

MachineState& mach_state() {
  if (g_state) return *g_state;
  const char* path = getenv("OLV_MACHINE");
  if (!(path && *path && attach_existing(path))) {
    if (create_new()) {
      g_owner = true;
    } else {
      // No shared file: keep the machine in this process so the program runs.
      g_state = new MachineState;
      mach_reset(*g_state);
      g_owner = true;
    }
  }
  std::atexit(at_exit);
  return *g_state;
}

bool mach_is_owner() {
  mach_state();
  return g_owner;
}

void mach_release() {
  if (!g_state) return;
  if (g_mapped) {
    munmap(g_state, sizeof(MachineState));
    if (g_owner && !g_path.empty()) unlink(g_path.c_str());
    g_unlink_path[0] = '\0';
  }
  g_state = nullptr;
  g_mapped = false;
}

void mach_emergency_release() {
  if (g_owner && g_unlink_path[0]) unlink(g_unlink_path);
}

void mach_use_private() {
  if (g_state && g_mapped) mach_release();
  static MachineState* priv = new MachineState;
  mach_reset(*priv);
  g_state = priv;
  g_owner = true;
  g_mapped = false;
  g_hooks.clear();
  g_hooks_run = false;
}

void mach_add_exit_hook(MachExitHook hook) { g_hooks.push_back(hook); }

void mach_exit(int code) {
  run_hooks();
  std::exit(code);
}

}  // namespace pc98
