// Key input: console bytes without echo, one byte of push-back, and the
// reader that tells function keys from the other keys.
#include "common/console.h"
#include "platform/console.h"

namespace olv {
namespace {

// The byte handed back by a reader that looked one byte too far.
struct KeyState {
  int pushed = -1;
};
KeyState g_key;

}  // namespace

// Next byte: the pushed-back one first, else the console's.
int key_getc() {
  if (g_key.pushed >= 0) {
    int b = g_key.pushed;
    g_key.pushed = -1;
    return b;
  }
  return pc98::con_getch();
}

// Hands one byte back for the next key_getc.
void key_ungetc(int byte) { g_key.pushed = byte & 0xFF; }

// Drops a pushed-back byte.
void key_reset() { g_key.pushed = -1; }

// One key: function key, INS or DEL, else one byte.
int key_read(int& key, int& fkey) {
  int f = fkey_read(0);
  if (f != 0) {
    fkey = f;
    key = 0;
    return 0;
  }
  fkey = 0;
  return key_read_byte(key);
}

// The next byte: the cursor keys and return are keys the readers take.
int key_read_byte(int& key) {
  key = key_getc();
  switch (key) {
    case kKeyLeft:
    case kKeyDown:
    case kKeyUp:
    case kKeyRight:
    case kKeyReturn:
      return 0;
    default:
      return -1;
  }
}

}  // namespace olv
