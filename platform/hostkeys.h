// Host terminal input to PC-98 keys: the escape sequences of the usual
// terminals (xterm, VT220, the Linux console) for the cursor keys, Home,
// Insert, Delete, Page Up/Down and F1-F10 (with SHIFT and CTRL modifiers),
// Backspace (7Fh or 08h), Enter, Tab, and UTF-8 text, which becomes the
// Shift-JIS bytes of its characters.  A sequence that is not known, and a
// character that CP932 cannot encode, produce nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace pc98 {

// Decodes host bytes into keys.  Returns the number of bytes used; an
// incomplete sequence at the end is left unused unless final is true (the
// terminal had nothing more to say: a lone ESC is then the ESC key).
size_t hostkey_decode(const uint8_t* bytes, size_t n, bool final, std::vector<KeyEvent>& out);

}  // namespace pc98
