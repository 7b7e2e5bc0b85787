// In-process screen tests: a private machine, keys from a key script, and
// the screen read back as text.  When the script is used up the test sees
// the exception ScriptExhausted instead of the program ending.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/textscreen.h"

namespace olvtest {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

inline void exhausted_hook() { throw ScriptExhausted(); }
inline void script_error_hook(const char* what) { throw std::runtime_error(what); }

// A UTF-8 text for comparing with the screen: narrow literals are Shift-JIS
// in this project, so expected screen texts are written as u8"..." literals.
inline std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A fresh machine with the keys of the script.
inline void start(const std::string& key_script) {
  pc98::mach_use_private();
  pc98::platform_start_test();
  pc98::tscr_reset_parser();
  pc98::kbd_reset_state();
  pc98::KeySourceHooks hooks;
  hooks.exhausted = exhausted_hook;
  hooks.script_error = script_error_hook;
  pc98::kbd_set_hooks(hooks);
  pc98::kbd_use_script(key_script);
}

inline std::string screen_text() { return pc98::tscr_dump_text(pc98::mach_state()); }
inline std::string screen_attr() { return pc98::tscr_dump_attr(pc98::mach_state()); }

// One screen row (1-based) as UTF-8 text, trailing blanks removed.
inline std::string row(int r) {
  std::string all = screen_text();
  size_t pos = 0;
  for (int i = 1; i < r; ++i) pos = all.find('\n', pos) + 1;
  return all.substr(pos, all.find('\n', pos) - pos);
}

// The attribute characters of one row (1-based), 80 of them.
inline std::string attr_row(int r) {
  std::string all = screen_attr();
  return all.substr(size_t(r - 1) * 81, 80);
}

}  // namespace olvtest
