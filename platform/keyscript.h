// The key script of the headless front end.
//
// Tokens are separated by white space:
//   F1 ... F10, RET, UP, DOWN, LEFT, RIGHT, HOME, INS, DEL, BS, ESC, TAB,
//   PGUP, PGDN, CTRL-C;
//   SHIFT-<key> and CTRL-<key> (a key with that shift state for the keyboard
//   BIOS; CTRL-<letter> is the control character);
//   "text" (UTF-8, delivered as Shift-JIS bytes; \" and \\ escape);
//   SNAP name (write the screen at the next key wait);
//   # to the end of the line: a comment.
// An unknown token, or a text that CP932 cannot encode, is an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc98 {

struct ScriptToken {
  enum Kind { kKeys, kSnap, kEnd, kError } kind = kEnd;
  std::vector<KeyEvent> keys;  // kKeys: one key, or the bytes of a text
  std::string text;            // kSnap: the name; kError: what is wrong
};

// Reads the token at offset (skipping blanks and comments) and advances
// offset past it.  At the end of the script returns kEnd and leaves offset.
ScriptToken keyscript_next(std::string_view script, uint32_t& offset);

// The key of a key name such as "F3", "UP", "SHIFT-UP", "CTRL-C"; false
// when the name is not known.
bool keyscript_named_key(std::string_view name, KeyEvent& key);

// The key of one typed byte (ASCII, katakana or a byte of a double-byte
// character): the PC-98 scan code of the key that types it where there is
// one, else 40h.
KeyEvent key_for_byte(uint8_t b);

}  // namespace pc98
