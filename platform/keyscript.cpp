// The key script of the headless front end: tokens to PC-98 keys.
#include "platform/keyscript.h"

#include <array>
#include <string>

#include "platform/sjis.h"

namespace pc98 {
namespace {

constexpr uint8_t kShiftBit = 0x01;
constexpr uint8_t kCtrlBit = 0x10;
constexpr uint8_t kNoScan = 0x40;

// One named key: the PC-98 scan code, the character the BIOS gives and
// the definable-key number (0 when the key sends its character).
struct NamedKey {
  std::string_view name;
  uint8_t scan;
  uint8_t chr;
  uint8_t fkey;
};

constexpr NamedKey kNamedKeys[] = {
    {"F1", 0x62, 0, 1},   {"F2", 0x63, 0, 2},   {"F3", 0x64, 0, 3},   {"F4", 0x65, 0, 4},
    {"F5", 0x66, 0, 5},   {"F6", 0x67, 0, 6},   {"F7", 0x68, 0, 7},   {"F8", 0x69, 0, 8},
    {"F9", 0x6A, 0, 9},   {"F10", 0x6B, 0, 10},
    {"RET", 0x1C, 0x0D, 0},
    {"UP", 0x3A, 0x0B, kKeyUp},
    {"DOWN", 0x3D, 0x0A, kKeyDown},
    {"LEFT", 0x3B, 0x08, kKeyLeft},
    {"RIGHT", 0x3C, 0x0C, kKeyRight},
    {"HOME", 0x3E, 0x1E, kKeyHomeClr},
    {"INS", 0x38, 0, kKeyIns},
    {"DEL", 0x39, 0, kKeyDel},
    {"BS", 0x0E, 0x08, 0},
    {"ESC", 0x00, 0x1B, 0},
    {"TAB", 0x0F, 0x09, 0},
    {"PGUP", 0x37, 0, kKeyRollDown},  // ROLL DOWN shows the page before
    {"PGDN", 0x36, 0, kKeyRollUp},    // ROLL UP shows the page after
};

// The keys of the PC-98 keyboard by the characters they type, unshifted
// and shifted, in scan-code order from the first key of each row.
struct KeyRow {
  uint8_t first_scan;
  std::string_view plain;
  std::string_view shifted;  // ' ' where the shifted key types nothing
};

constexpr KeyRow kKeyRows[] = {
    {0x01, "1234567890-^\\", "!\"#$%&'() =~|"},
    {0x10, "qwertyuiop@[", "QWERTYUIOP`{"},
    {0x1D, "asdfghjkl;:]", "ASDFGHJKL+*}"},
    {0x29, "zxcvbnm,./_", "ZXCVBNM<>? "},
};

// Scan codes of every byte value; 40h where no key types the byte.
std::array<uint8_t, 256> make_scan_table() {
  std::array<uint8_t, 256> t{};
  t.fill(kNoScan);
  for (const KeyRow& row : kKeyRows) {
    for (size_t i = 0; i < row.plain.size(); ++i) {
      t[uint8_t(row.plain[i])] = uint8_t(row.first_scan + i);
      if (row.shifted[i] != ' ') t[uint8_t(row.shifted[i])] = uint8_t(row.first_scan + i);
    }
  }
  t[' '] = 0x34;
  // Control characters come from CTRL and the key of the character 40h
  // above them; the four with keys of their own come from those keys.
  for (int c = 0x00; c < 0x20; ++c) t[c] = t[c + 0x40];
  t[0x08] = 0x0E;
  t[0x09] = 0x0F;
  t[0x0D] = 0x1C;
  t[0x1B] = 0x00;
  return t;
}

const std::array<uint8_t, 256>& scan_table() {
  static const std::array<uint8_t, 256> table = make_scan_table();
  return table;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_name_char(char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Line number (from 1) of a byte offset.
int line_of(std::string_view script, size_t pos) {
  int line = 1;
  for (size_t i = 0; i < pos && i < script.size(); ++i)
    if (script[i] == '\n') ++line;
  return line;
}

// Offset of the next token: past blanks and comments.
size_t skip_blanks(std::string_view script, size_t pos) {
  while (pos < script.size()) {
    if (is_blank(script[pos])) {
      ++pos;
    } else if (script[pos] == '#') {
      while (pos < script.size() && script[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// End of a bare (unquoted) token starting at pos.
size_t bare_end(std::string_view script, size_t pos) {
  while (pos < script.size() && !is_blank(script[pos]) && script[pos] != '#') ++pos;
  return pos;
}

ScriptToken error_token(std::string_view script, size_t pos, const std::string& what) {
  ScriptToken t;
  t.kind = ScriptToken::kError;
  t.text = "key script line " + std::to_string(line_of(script, pos)) + ": " + what;
  return t;
}

// A quoted text starting at pos (on the opening quote); end receives the
// offset past the closing quote, or of the line end when there is none.
ScriptToken read_text(std::string_view script, size_t pos, size_t& end) {
  std::string utf8;
  std::string bad_escape;
  size_t i = pos + 1;
  bool closed = false;
  while (i < script.size() && script[i] != '\n') {
    char c = script[i];
    if (c == '"') {
      closed = true;
      break;
    }
    if (c == '\\' && i + 1 < script.size() && script[i + 1] != '\n') {
      char e = script[i + 1];
      if (e == '"' || e == '\\') utf8 += e;
      else if (bad_escape.empty()) bad_escape = std::string("\\") + e;
      i += 2;
      continue;
    }
    utf8 += c;
    ++i;
  }
  std::string token(script.substr(pos, i + (closed ? 1 : 0) - pos));
  end = closed ? i + 1 : i;
  if (!closed) return error_token(script, pos, "text without its closing quote: " + token);
  if (!bad_escape.empty())
    return error_token(script, pos, "unknown escape " + bad_escape + " in text " + token);
  std::string sjis;
  if (!utf8_to_sjis(utf8, sjis))
    return error_token(script, pos, "text that Shift-JIS cannot encode: " + token);
  if (sjis.size() > size_t(kKeyQueueSize))
    return error_token(script, pos, "text longer than " + std::to_string(kKeyQueueSize) +
                                        " bytes: " + token);
  ScriptToken t;
  t.kind = ScriptToken::kKeys;
  for (char b : sjis) t.keys.push_back(key_for_byte(uint8_t(b)));
  return t;
}

// The base of a key name, after its SHIFT- and CTRL- prefixes.
bool base_key(std::string_view name, bool shift, bool ctrl, KeyEvent& key) {
  for (const NamedKey& n : kNamedKeys) {
    if (n.name == name) {
      key = KeyEvent{n.scan, n.chr, 0, n.fkey};
      return true;
    }
  }
  if (name.size() != 1) return false;
  char c = name[0];
  if (ctrl && (is_letter(c) || (c >= '@' && c <= '_'))) {
    key = key_for_byte(uint8_t(c));
    key.chr = uint8_t(c & 0x1F);
    return true;
  }
  if (shift && is_letter(c)) {
    key = key_for_byte(uint8_t(c & ~0x20));
    return true;
  }
  return false;
}

}  // namespace

KeyEvent key_for_byte(uint8_t b) { return KeyEvent{scan_table()[b], b, 0, 0}; }

bool keyscript_named_key(std::string_view name, KeyEvent& key) {
  bool shift = false, ctrl = false;
  for (;;) {
    if (name.starts_with("SHIFT-")) {
      shift = true;
      name.remove_prefix(6);
    } else if (name.starts_with("CTRL-")) {
      ctrl = true;
      name.remove_prefix(5);
    } else {
      break;
    }
  }
  KeyEvent k{};
  if (name.empty() || !base_key(name, shift, ctrl, k)) return false;
  if (shift) {
    k.shift |= kShiftBit;
    // SHIFT+F1-F10 and SHIFT+HOME are definable keys of their own.
    if (k.fkey >= 1 && k.fkey <= 10) k.fkey = uint8_t(k.fkey + 10);
    else if (k.fkey == kKeyHomeClr) k.fkey = kKeyShiftHome;
  }
  if (ctrl) k.shift |= kCtrlBit;
  key = k;
  return true;
}

ScriptToken keyscript_next(std::string_view script, uint32_t& offset) {
  size_t pos = skip_blanks(script, offset);
  if (pos >= script.size()) return ScriptToken{};
  if (script[pos] == '"') {
    size_t end = pos;
    ScriptToken t = read_text(script, pos, end);
    offset = uint32_t(end);
    return t;
  }
  size_t end = bare_end(script, pos);
  std::string_view word = script.substr(pos, end - pos);
  offset = uint32_t(end);
  if (word == "SNAP") {
    size_t npos = skip_blanks(script, end);
    if (npos >= script.size()) return error_token(script, pos, "SNAP without a name");
    size_t nend = bare_end(script, npos);
    std::string_view name = script.substr(npos, nend - npos);
    offset = uint32_t(nend);
    for (char c : name)
      if (!is_name_char(c))
        return error_token(script, npos, "SNAP name with a character other than "
                                         "A-Z a-z 0-9 _ . -: " + std::string(name));
    ScriptToken t;
    t.kind = ScriptToken::kSnap;
    t.text = std::string(name);
    return t;
  }
  KeyEvent key{};
  if (!keyscript_named_key(word, key))
    return error_token(script, pos, "unknown key " + std::string(word));
  ScriptToken t;
  t.kind = ScriptToken::kKeys;
  t.keys.push_back(key);
  return t;
}

}  // namespace pc98
