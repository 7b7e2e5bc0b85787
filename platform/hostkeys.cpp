// Host terminal bytes to PC-98 keys.
#include "platform/hostkeys.h"

#include <string>
#include <string_view>

#include "platform/keyscript.h"
#include "platform/sjis.h"

namespace pc98 {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCtrlBit = 0x10;
constexpr size_t kMaxSequence = 32;  // longer "sequences" are noise, not keys

// The terminals' names of keys, by the final byte of CSI / SS3 sequences
// (cursor keys, Home, F1-F4) and by the number of CSI n ~ sequences.
struct FinalKey {
  uint8_t final;
  std::string_view name;
};

constexpr FinalKey kFinalKeys[] = {
    {'A', "UP"}, {'B', "DOWN"}, {'C', "RIGHT"}, {'D', "LEFT"}, {'H', "HOME"},
    {'P', "F1"}, {'Q', "F2"},   {'R', "F3"},    {'S', "F4"},
};

struct TildeKey {
  int number;
  std::string_view name;
};

constexpr TildeKey kTildeKeys[] = {
    {1, "HOME"}, {7, "HOME"}, {2, "INS"},  {3, "DEL"},  {5, "PGUP"}, {6, "PGDN"},
    {11, "F1"},  {12, "F2"},  {13, "F3"},  {14, "F4"},  {15, "F5"},  {17, "F6"},
    {18, "F7"},  {19, "F8"},  {20, "F9"},  {21, "F10"},
};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr std::string_view kLinuxFkeys[] = {"F1", "F2", "F3", "F4", "F5"};

// Emits the key of a name with the xterm modifier parameter (1 + 1 shift,
// + 2 alt, + 4 ctrl); alt is not a PC-98 key and is ignored.
void emit_named(std::string_view name, int modifier, std::vector<KeyEvent>& out) {
  std::string full;
  int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & 1) full += "SHIFT-";
  if (bits & 4) full += "CTRL-";
  full += name;
  KeyEvent k{};
  if (keyscript_named_key(full, k)) out.push_back(k);
}

// The numbers of a parameter string "1;2"; false for private forms
// ("<", "?", ...) and sub-parameters.  An empty number is 0 (the default).
bool parse_params(std::string_view p, int* values, int& count) {
  count = 0;
  if (p.empty()) return true;
  int v = 0;
  count = 1;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      if (v > 9999) return false;
    } else if (c == ';') {
      if (count == 4) return false;
      values[count - 1] = v;
      v = 0;
      ++count;
    } else {
      return false;
    }
  }
  values[count - 1] = v;
  return true;
}

// The key of a complete CSI (csi true) or SS3 sequence.
void emit_sequence(bool csi, std::string_view params, uint8_t final, std::vector<KeyEvent>& out) {
  int v[4] = {0, 0, 0, 0};
  int count = 0;
  if (!parse_params(params, v, count) || count > 2) return;
  if (final == '~') {
    if (!csi || count == 0) return;
    for (const TildeKey& t : kTildeKeys)
      if (t.number == v[0]) emit_named(t.name, count == 2 ? v[1] : 1, out);
    return;
  }
  // CSI 1;m A and SS3 m A (some terminals) carry the modifier.
  int modifier = 1;
  if (count == 2) {
    if (v[0] > 1) return;
    modifier = v[1];
  } else if (count == 1) {
    if (csi && v[0] > 1) return;
    if (!csi) modifier = v[0];
  }
  for (const FinalKey& f : kFinalKeys)
    if (f.final == final) emit_named(f.name, modifier, out);
}

// The key of a control byte.
void emit_control(uint8_t b, std::vector<KeyEvent>& out) {
  KeyEvent k{};
  std::string_view name;
  switch (b) {
    case 0x7F:
    case 0x08: name = "BS"; break;
    case 0x0D:
    case 0x0A: name = "RET"; break;
    case 0x09: name = "TAB"; break;
    case 0x1B: name = "ESC"; break;
    default: break;
  }
  if (!name.empty()) {
    keyscript_named_key(name, k);
  } else {
    // CTRL and the key of the character 40h above (03h is CTRL-C).
    k = key_for_byte(b);
    k.shift = kCtrlBit;
  }
  out.push_back(k);
}

// Length of the UTF-8 character of a lead byte, 0 for a byte that cannot
// start one.
size_t utf8_length(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Decodes one key (or one ignored sequence) at the start of b.  Returns
// the bytes used, 0 when the sequence is incomplete and more may come.
size_t decode_one(const uint8_t* b, size_t n, bool final, std::vector<KeyEvent>& out) {
  uint8_t c = b[0];
  if (c == kEsc) {
    if (n == 1) {
      if (!final) return 0;
      emit_control(kEsc, out);
      return 1;
    }
    uint8_t c1 = b[1];
    if (c1 != '[' && c1 != 'O') {
      if (c1 >= 0x20 && c1 <= 0x7E) return 2;  // Alt+key: no PC-98 key
      emit_control(kEsc, out);
      return 1;
    }
    bool csi = c1 == '[';
    size_t i = 2;
    if (csi && i < n && b[i] == '[') {
      if (i + 1 >= n) return final ? n : 0;
      uint8_t f = b[i + 1];
      if (f >= 'A' && f <= 'E') emit_named(kLinuxFkeys[f - 'A'], 1, out);
      return i + 2;
    }
    size_t params_begin = i;
    while (i < n && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
    size_t params_end = i;
    while (i < n && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
    if (i >= n) {
      if (i > kMaxSequence) return n;
      return final ? n : 0;
    }
    uint8_t f = b[i];
    // A byte that cannot end a sequence breaks it off; decoding goes on there.
    if (f < 0x40 || f > 0x7E) return i;
    if (params_end == i) {
      std::string_view params(reinterpret_cast<const char*>(b + params_begin),
                              params_end - params_begin);
      emit_sequence(csi, params, f, out);
    }
    return i + 1;
  }
  if (c < 0x20 || c == 0x7F) {
    emit_control(c, out);
    return 1;
  }
  if (c < 0x80) {
    out.push_back(key_for_byte(c));
    return 1;
  }
  size_t len = utf8_length(c);
  if (len == 0) return 1;
  for (size_t k = 1; k < len; ++k) {
    if (k >= n) return final ? n : 0;
    if ((b[k] & 0xC0) != 0x80) return 1;
  }
  std::string sjis;
  if (utf8_to_sjis(std::string_view(reinterpret_cast<const char*>(b), len), sjis))
    for (char s : sjis) out.push_back(key_for_byte(uint8_t(s)));
  return len;
}

}  // namespace

size_t hostkey_decode(const uint8_t* bytes, size_t n, bool final, std::vector<KeyEvent>& out) {
  size_t i = 0;
  while (i < n) {
    size_t used = decode_one(bytes + i, n - i, final, out);
    if (used == 0) break;
    i += used;
  }
  return i;
}

}  // namespace pc98
