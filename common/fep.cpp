// Input-method (FEP) control: which resident driver there is, and switching
// it on and off through its own interface.
//
// Each driver family is recognised by a device name, by a signature in the
// memory its interrupt vector points to, or by the console driver's control
// data.  Switching goes through the driver's interrupt or entry, through the
// conversion-state byte of the BIOS data area, or by pushing the toggle key
// CTRL+XFER into the BIOS keyboard buffer.  Without a resident driver the
// kind is 0 and nothing is switched.
#include <cstdint>
#include <cstring>

#include "common/services.h"
#include "platform/dosfs.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"

namespace olv {
namespace {

constexpr uint16_t kToggleKey = 0xB500;  // CTRL+XFER
constexpr uint8_t kRingWords = 16;
// Toggle rounds before giving up on a driver that does not follow the key.
constexpr int kToggleRounds = 16;
// Bytes discarded at most in one round, so that a stream of input ends it.
constexpr int kDiscardLimit = 1024;

enum FepKind : int {
  kNone = 0, kFixerOld = 2, kMsKanji = 3, kVje = 4, kAtok = 5, kAtok7 = 6, kMttk86 = 7,
  kMttk = 8, kKtn = 9, kFixer = 10, kErgoA = 11, kErgo = 12, kWx = 13, kWx2 = 14, kRex = 15,
  kJj1 = 16, kAiNec = 17, kDfj = 18, kConsoleChain = 21,
};

struct FarEntry {
  uint16_t seg = 0, off = 0;
  bool null() const { return seg == 0 && off == 0; }
};

struct FepState {
  int kind = kNone;
  int driver_int = -1;
  int start_state = 0;
  int saved_state = 0;
  FarEntry atok7_entry;
  FarEntry fixer_entry;
  FarEntry mskanji_entry;
};
FepState g_fep;

// The state value that switches each kind on.
int on_value(int kind) {
  switch (kind) {
    case kMsKanji: case kVje: case kErgoA: case kErgo: case kConsoleChain: return 2;
    case kNone: return 0;
    default: return 1;
  }
}

// ---- Probes ----

// A resident device of that name: it opens, and IOCTL reports a device.
bool device_present(const char* name) {
  int handle = pc98::dos_open(name, pc98::kDosRead);
  if (handle < 0) return false;
  int info = pc98::dos_ioctl_info(handle);
  pc98::dos_close(handle);
  return info >= 0 && (info & 0x80) != 0;
}

bool text_at(uint16_t seg, uint16_t off, const char* text) {
  for (size_t i = 0; text[i] != '\0'; ++i)
    if (pc98::mem_peekb(seg, uint16_t(off + i)) != static_cast<uint8_t>(text[i])) return false;
  return true;
}

// The text at the segment of a vector, at offset o (or vector offset + o).
bool vector_signature(int n, uint16_t o, bool relative, const char* text) {
  uint16_t seg = 0, off = 0;
  pc98::dos_get_vector(n, seg, off);
  return text_at(seg, uint16_t(relative ? off + o : o), text);
}

// "CON     " at offset 0Ah of the segment of a vector.
bool console_chain(int n) { return vector_signature(n, 0x0A, false, "CON     "); }

// The MS-KANJI interface's driver name is something other than MSKNATOK.
// The entry comes from the device's control data; function 1 answers with
// the address of the 8-byte driver name in ES:BX.  No answer, no driver.
bool mskanji_foreign_driver() {
  int handle = pc98::dos_open("MS$KANJI", pc98::kDosRead);
  if (handle < 0) return false;
  uint8_t data[4] = {0, 0, 0, 0};
  int n = pc98::dos_ioctl_read(handle, data, sizeof data);
  pc98::dos_close(handle);
  if (n < 4) return false;
  FarEntry entry;
  entry.off = uint16_t(data[0] | data[1] << 8);
  entry.seg = uint16_t(data[2] | data[3] << 8);
  if (entry.null()) return false;
  pc98::Regs r;
  r.ax = 1;
  pc98::pc98_far_call(entry.seg, entry.off, r);
  if (r.es == 0 && r.bx == 0) return false;
  g_fep.mskanji_entry = entry;
  return !text_at(r.es, r.bx, "MSKNATOK");
}

struct SignatureProbe {
  int n;
  uint16_t offset;
  bool relative;
  const char* text;
  int kind;
};

// The vector signatures, in the order they are tried.
const SignatureProbe kSignatures[] = {
    {0x70, 0x12, false, "MTTK86", kMttk86}, {0x70, 0x12, false, "MTTK", kMttk},
    {0x70, 0x28, false, "ERGOA", kErgoA},   {0x70, 0x28, false, "ERGO", kErgo},
    {0x70, 0x22, false, "WX      ", kWx},   {0x70, 0x22, false, "WX2     ", kWx2},
    {0x6F, 0x02, false, "DFJ", kDfj},       {0x70, 0x0A, false, "JJ1_V", kJj1},
    {0x6F, 0x03, true, "ATOK5020", kAtok},  {0x6F, 0x1D, false, "ATOK5020", kAtok},
    {0x4B, 0x0B, false, "KTN", kKtn},
};

// FIXER: the console driver's control data begins with "FIXER   ".
int detect_fixer() {
  int info = pc98::dos_ioctl_info(0);
  if (info < 0 || (info & 0x80) == 0) return kNone;
  uint8_t data[22];
  std::memset(data, 0, sizeof data);
  int n = pc98::dos_ioctl_read(0, data, sizeof data);
  if (n < 16 || std::memcmp(data, "FIXER   ", 8) != 0) return kNone;
  int version = data[8] | data[9] << 8;
  FarEntry entry;
  entry.off = uint16_t(data[10] | data[11] << 8);
  entry.seg = uint16_t(data[12] | data[13] << 8);
  int interrupt = int16_t(data[14] | data[15] << 8);
  if (interrupt != -1) {
    g_fep.driver_int = interrupt;
    return kFixer;
  }
  if (!device_present("FPLD$10") && !device_present("$BNK#DRV") && !entry.null()) {
    g_fep.fixer_entry = entry;
    return kFixer;
  }
  if (version < 0x400) return kFixerOld;
  return kNone;
}

int detect() {
  if (device_present("FPLD$10")) {
    if (device_present("AS$VJE")) return kVje;
    if (vector_signature(0x70, 0x12, false, "MTTK")) {
      g_fep.driver_int = 0x70;
      return kMttk86;
    }
    if (device_present("$AID#NEC")) return kAiNec;
  }
  if (device_present("MS$KANJI") && mskanji_foreign_driver()) return kMsKanji;
  for (const SignatureProbe& p : kSignatures) {
    if (vector_signature(p.n, p.offset, p.relative, p.text)) {
      g_fep.driver_int = p.n;
      return p.kind;
    }
  }
  if (device_present("AS$VJE")) return kVje;
  if (device_present("ATOKF%%%")) {
    g_fep.driver_int = 0x6F;
    return kAtok;
  }
  if (device_present("#MGR#REX")) return kRex;
  if (device_present("$AID#NEC") || device_present("$AIC#NEC") || device_present("$ATC#NEC"))
    return kAiNec;
  if (vector_signature(0x6F, 48, true, "ATOK7")) {
    uint16_t seg = 0, off = 0;
    pc98::dos_get_vector(0x6F, seg, off);
    g_fep.atok7_entry.seg = seg;
    g_fep.atok7_entry.off = uint16_t(off + 32);
    return kAtok7;
  }
  if (int kind = detect_fixer(); kind != kNone) return kind;
  if (console_chain(0x48) && console_chain(0x49) && console_chain(0x4A)) return kKtn;
  if (console_chain(0xC0) && console_chain(0xC3)) return kConsoleChain;
  return kNone;
}

// ---- Switching ----

void call_interrupt(int n, pc98::Regs& r) { pc98::pc98_int86(n, r); }

pc98::Regs ah_al(uint8_t ah, uint8_t al) {
  pc98::Regs r;
  r.ax = uint16_t(ah << 8 | al);
  return r;
}

bool state_byte_on() { return pc98::mem_peekb(0, pc98::kBiosFepState) == 2; }

// Reads and drops every key waiting (DOS 06h until none).
void discard_keys() {
  for (int i = 0; i < kDiscardLimit; ++i)
    if (pc98::kbd_direct_input() < 0) break;
}

// Writes the toggle key into the BIOS keyboard ring; a full ring takes no key.
void push_toggle_key() {
  uint8_t count = pc98::mem_peekb(0, pc98::kBiosKeyCount);
  if (count >= kRingWords) return;
  uint16_t tail = pc98::mem_peekw(0, pc98::kBiosKeyTail);
  if (tail < pc98::kBiosKeyBuffer || tail >= pc98::kBiosKeyBufferEnd || (tail & 1) != 0)
    tail = pc98::kBiosKeyBuffer;
  pc98::mem_pokew(0, tail, kToggleKey);
  pc98::mem_pokeb(0, pc98::kBiosKeyCount, uint8_t(count + 1));
  tail = uint16_t(tail + 2);
  if (tail >= pc98::kBiosKeyBufferEnd) tail = pc98::kBiosKeyBuffer;
  pc98::mem_pokew(0, pc98::kBiosKeyTail, tail);
}

// One push of the toggle key with the keys typed ahead dropped around it
// (the driver takes the key itself).
void toggle_with_discard() {
  discard_keys();
  push_toggle_key();
  discard_keys();
}

// Kinds 7 and 18: push the toggle key until the state byte follows.
int set_by_toggle_loop(int s) {
  bool before = state_byte_on();
  for (int round = 0; round < kToggleRounds && state_byte_on() != (s != 0); ++round)
    toggle_with_discard();
  return before ? 1 : 0;
}

// Kind 3: the MS-KANJI mode call (function 5).  The mode goes in BX and
// comes back in DX; a driver that does not answer leaves "off" there.
int set_mskanji(int s) {
  const FarEntry& e = g_fep.mskanji_entry;
  if (e.null()) return 0;
  pc98::Regs r;
  r.ax = 5;
  r.bx = 0;
  r.dx = 1;
  pc98::pc98_far_call(e.seg, e.off, r);
  int mode = r.dx;
  int state = (mode & 1) ? 0 : (mode & 4) ? 1 : 2;
  if (state != s) {
    pc98::Regs w;
    w.ax = 5;
    w.bx = uint16_t(0x8000 + (s == 0 ? 1 : 2) + (s == 1 ? 4 : 8));
    pc98::pc98_far_call(e.seg, e.off, w);
  }
  return state;
}

// Kind 6: the ATOK7 entry, function in AX, argument in BX, answer in DX.
int set_atok7(int s) {
  const FarEntry& e = g_fep.atok7_entry;
  if (e.null()) return 0;
  pc98::Regs r;
  r.ax = 3;
  r.bx = 0xFFFF;
  pc98::pc98_far_call(e.seg, e.off, r);
  int state = r.dx != 0 ? 1 : 0;
  if (state != (s != 0 ? 1 : 0)) {
    pc98::Regs w;
    w.ax = s != 0 ? 1 : 2;
    pc98::pc98_far_call(e.seg, e.off, w);
  }
  return state;
}

// Kind 10: FIXER through its interrupt, or its entry when it has none.
void fixer_call(pc98::Regs& r) {
  if (g_fep.driver_int != -1)
    call_interrupt(g_fep.driver_int, r);
  else if (!g_fep.fixer_entry.null())
    pc98::pc98_far_call(g_fep.fixer_entry.seg, g_fep.fixer_entry.off, r);
}

int set_state(int s) {
  switch (g_fep.kind) {
    case kMttk86:
    case kDfj:
      return set_by_toggle_loop(s);
    case kFixerOld: {
      bool on = state_byte_on();
      if (on != (s != 0)) push_toggle_key();
      return on ? 1 : 0;
    }
    case kAiNec: {
      bool on = state_byte_on();
      if (on != (s != 0)) {
        pc98::Regs r;
        r.cx = s != 0 ? 0xEF : 0xF0;
        call_interrupt(0xDC, r);
      }
      return on ? 1 : 0;
    }
    case kMsKanji:
      return set_mskanji(s);
    case kVje:
    case kErgoA:
    case kErgo: {
      pc98::Regs r = ah_al(0, 0);
      call_interrupt(0x70, r);
      int state = r.al();
      if (state != s) {
        pc98::Regs w = ah_al(1, uint8_t(s));
        call_interrupt(0x70, w);
        if (g_fep.kind == kErgoA) {
          pc98::Regs c = ah_al(0x0C, 0);
          call_interrupt(0x70, c);
        }
      }
      return state;
    }
    case kAtok: {
      pc98::Regs r = ah_al(0x66, 0);
      call_interrupt(g_fep.driver_int, r);
      int state = r.al();
      if (state != s) {
        pc98::Regs w = ah_al(uint8_t(s == 0 ? 0x0B : s), 0);
        call_interrupt(g_fep.driver_int, w);
      }
      return state;
    }
    case kAtok7:
      return set_atok7(s);
    case kMttk: {
      pc98::Regs r = ah_al(0x15, 0);
      call_interrupt(g_fep.driver_int, r);
      int state = (r.es == 0 && r.bx == 0) ? 0 : pc98::mem_peekb(r.es, uint16_t(r.bx + 5));
      if (state != s) {
        pc98::Regs w = ah_al(0, uint8_t(s));
        call_interrupt(g_fep.driver_int, w);
      }
      return state;
    }
    case kKtn: {
      pc98::Regs r = ah_al(2, 0);
      call_interrupt(0x48, r);
      int state = r.al();
      if (state != s) {
        // The driver's call must not be broken off by Ctrl-Break.
        int old = pc98::dos_get_break_check();
        pc98::dos_set_break_check(0);
        pc98::Regs w = ah_al(3, uint8_t(s));
        call_interrupt(0x48, w);
        pc98::dos_set_break_check(old);
      }
      return state;
    }
    case kFixer: {
      pc98::Regs r;
      r.ax = 0x0901;
      r.dx = 0;
      fixer_call(r);
      int state = r.dl();
      if (state != s) {
        pc98::Regs w;
        w.ax = 0x0900;
        w.set_dl(uint8_t(s));
        fixer_call(w);
      }
      return state;
    }
    case kWx: {
      pc98::Regs r = ah_al(0x4C, 0);
      call_interrupt(0x70, r);
      int state = r.al();
      if (state != 0 && s == 0) {
        for (int round = 0; round < kToggleRounds; ++round) {
          toggle_with_discard();
          pc98::Regs q = ah_al(0x4C, 0);
          call_interrupt(0x70, q);
          if (q.al() == 0) break;
        }
      } else if (state == 0 && s != 0) {
        pc98::Regs w = ah_al(0x5C, uint8_t(s));
        call_interrupt(0x70, w);
        pc98::Regs a = ah_al(0x52, 1);
        call_interrupt(0x70, a);
      }
      return state;
    }
    case kWx2: {
      pc98::Regs r = ah_al(0x4C, 0);
      call_interrupt(g_fep.driver_int, r);
      int state = r.al();
      if (state != s) {
        pc98::Regs w = ah_al(0, uint8_t(s));
        call_interrupt(g_fep.driver_int, w);
      }
      return state;
    }
    case kRex:
    case kJj1: {
      pc98::Regs r = ah_al(0, 0);
      call_interrupt(0x70, r);
      int state = r.al() & 1;
      if (state != s) {
        pc98::Regs w = ah_al(0, uint8_t(s));
        call_interrupt(0x46, w);
      }
      return state;
    }
    default:
      return 0;
  }
}

}  // namespace

// Detects the driver, switches it off and keeps its former state.
int fep_init() {
  fep_detect();
  if (g_fep.kind == kAiNec) {
    pc98::Regs r;
    r.cx = 0xE0;
    pc98::pc98_int86(0xDC, r);
  }
  g_fep.start_state = fep_set_state(0);
  g_fep.saved_state = g_fep.start_state;
  return g_fep.kind;
}

// Puts the driver back to its state at start.
int fep_term() {
  fep_set_state(g_fep.start_state);
  if (g_fep.kind == kAiNec) {
    pc98::Regs r;
    r.cx = 0xE1;
    pc98::pc98_int86(0xDC, r);
  }
  return 0;
}

// Switches the input method on.
int fep_on() { return fep_set_state(on_value(g_fep.kind)); }

// Switches the input method off.
int fep_off() { return fep_set_state(0); }

// The driver kind, detected on the first call.
int fep_detect() {
  if (g_fep.kind == kNone) g_fep.kind = detect();
  return g_fep.kind;
}

// Switches the driver to state; returns its state before the call.
int fep_set_state(int state) { return set_state(state); }

// The detected driver kind (0 none).
int fep_kind() { return g_fep.kind; }

// Back to "nothing detected" (tests).
void fep_reset() { g_fep = FepState{}; }

}  // namespace olv
