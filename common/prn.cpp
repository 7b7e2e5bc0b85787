// Printer output through the PC-98 printer BIOS and the printing of the
// print spool.
//
// Single-byte characters go out as 00h and the byte in the printers'
// double-byte mode; Shift-JIS characters are sent as their JIS codes; on
// ESC/P the PC-98 ruled-line characters (86A2h-86EDh), which the printer
// lacks, become the JIS box-drawing characters of row 8, and a rule line
// (one whose third and fourth bytes are a horizontal rule) is struck over
// once more from position 4 so that its rule runs unbroken.
#include "common/printer.h"

#include <cctype>
#include <cstring>

#include "common/services.h"
#include "platform/dos_stream.h"
#include "platform/printer.h"
#include "platform/sjis.h"

namespace olv {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kFs = 0x1C;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
// Sends of one byte while the printer reports busy; then the job fails.
constexpr int kBusyRetries = 1000;
// The longest piece of a spool line printed at once.
constexpr int kSpoolLineBytes = 255;

struct PrnState {
  int printer_type = kPrinterPr201;  // cached by prn_begin
  char mode = 'H';                   // PC-PR201 character mode
  bool failed = false;               // a byte of the job was not taken
};
PrnState g_prn;

bool on_escp() { return g_prn.printer_type == kPrinterEscp; }

// PC-98 ruled line (86h, first) to JIS row 8 (84h, second).
struct RuleMap {
  uint8_t from, to;
};
constexpr RuleMap kRuleMap[] = {
    {0xA2, 0x9F}, {0xA3, 0xAA}, {0xA4, 0xA0}, {0xA5, 0xAB}, {0xAE, 0xA1}, {0xB1, 0xAC},
    {0xB2, 0xA2}, {0xB5, 0xAD}, {0xB6, 0xA3}, {0xB9, 0xAF}, {0xBA, 0xA4}, {0xBD, 0xAE},
    {0xBE, 0xA5}, {0xBF, 0xBA}, {0xC2, 0xB5}, {0xC5, 0xB0}, {0xC6, 0xA7}, {0xC7, 0xBC},
    {0xCA, 0xB7}, {0xCD, 0xB2}, {0xCE, 0xA6}, {0xD1, 0xB6}, {0xD2, 0xBB}, {0xD5, 0xB1},
    {0xD6, 0xA8}, {0xD9, 0xB8}, {0xDA, 0xBD}, {0xDD, 0xB3}, {0xDE, 0xA9}, {0xE1, 0xB9},
    {0xE4, 0xBE}, {0xED, 0xB4},
};
static_assert(sizeof kRuleMap / sizeof kRuleMap[0] == 32);

int put2(uint8_t a, uint8_t b) {
  prn_put_byte(a);
  return prn_put_byte(b);
}

// The JIS code of a double-byte character, high byte first.
int put_jis(uint8_t lead, uint8_t trail) {
  const uint16_t jis = pc98::sjis_to_jis(lead, trail);
  return put2(uint8_t(jis >> 8), uint8_t(jis & 0xFF));
}

// A command letter and the value as `digits` decimal digits, the value
// held to what the digits can say.
int put_command_digits(uint8_t letter, int value, int digits) {
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  if (value < 0) value = 0;
  if (value >= limit) value = limit - 1;
  put2(kEsc, letter);
  int result = 0;
  for (int unit = limit / 10; unit > 0; unit /= 10) result = prn_put_byte(uint8_t('0' + value / unit % 10));
  return result;
}

// A command letter and the value as one byte, held to 0..255.
int put_command_byte(uint8_t letter, int value) {
  if (value < 0) value = 0;
  if (value > 255) value = 255;
  put2(kEsc, letter);
  return prn_put_byte(uint8_t(value));
}

// One piece of a spool line into line (NUL-terminated): the bytes up to
// and with the LF, at most 255.  A double-byte character that the limit
// would cut is held back for the next piece; NUL bytes, which could never
// print, are left out.  The length, 0 at the end of the file.
int read_spool_line(pc98::DosFile* file, char* line, int& held) {
  int n = 0;
  bool pair_open = false;  // the last byte is a lead byte waiting for its trail
  auto take = [&](int c) {
    const uint8_t b = uint8_t(c);
    if (pair_open && pc98::sjis_is_trail(b))
      pair_open = false;
    else
      pair_open = pc98::sjis_is_lead(b);
    line[n++] = char(b);
  };
  if (held >= 0) {
    take(held);
    held = -1;
  }
  while (n < kSpoolLineBytes) {
    const int c = pc98::dos_fgetc(file);
    if (c < 0) break;
    if (c == 0) continue;
    take(c);
    if (c == kLf) break;
  }
  if (n == kSpoolLineBytes && pair_open) held = uint8_t(line[--n]);
  line[n] = '\0';
  return n;
}

// The job's closing commands, the initialise and the status; failed tells
// whether a byte of the job was not taken.  The next bytes start afresh.
int finish_job(bool& failed) {
  if (on_escp()) {
    put2(kEsc, 0x40);
  } else {
    put2(kEsc, 'H');
    put2(kEsc, 'A');
    put2(kEsc, 'M');
  }
  g_prn.mode = 'H';
  failed = g_prn.failed;
  g_prn.failed = false;
  // The initialise hands the job to the printer; it fails when the last
  // bytes could not be delivered.
  if (!(pc98::bios_prn_init() & pc98::kPrnReady)) failed = true;
  return pc98::bios_prn_status();
}

}  // namespace

int prn_put_byte(uint8_t byte) {
  if (g_prn.failed) return -1;
  uint8_t status = pc98::bios_prn_send(byte);
  for (int retry = 0; (status & pc98::kPrnBusy) && retry < kBusyRetries; ++retry)
    status = pc98::bios_prn_send(byte);
  if ((status & pc98::kPrnBusy) || !(status & pc98::kPrnReady)) {
    g_prn.failed = true;
    return -1;
  }
  return 0;
}

int prn_put_string(const char* text) {
  int result = 0;
  for (const char* p = text; *p; ++p)
    if (prn_put_byte(uint8_t(*p)) != 0) result = -1;
  return result;
}

int prn_begin() {
  if (!(pc98::bios_prn_status() & pc98::kPrnReady)) return -1;
  if (!(pc98::bios_prn_init() & pc98::kPrnReady)) return -1;
  g_prn = PrnState{};
  g_prn.printer_type = env_get_printer() == kPrinterEscp ? kPrinterEscp : kPrinterPr201;
  if (on_escp()) {
    put2(kEsc, 0x40);
    put2(kEsc, 'M');
    put2(kFs, 'S');
    put2(0x00, 0x06);
    put2(kFs, 'T');
    put2(0x00, 0x00);
  } else {
    put2(kEsc, 'H');
    put2(kEsc, 'M');
  }
  return g_prn.failed ? -1 : 0;
}

int prn_end() {
  bool failed = false;
  int status = finish_job(failed);
  if (failed) status = (status & ~int(pc98::kPrnReady)) | pc98::kPrnError;
  return status;
}

// Line spacing in 1/120 inch.
int prn_set_spacing(int n) {
  if (on_escp()) return put_command_byte('3', 3 * n / 2);
  return put_command_digits('T', n, 2);
}

// Left margin in columns.
int prn_set_left_margin(int n) {
  if (on_escp()) return put_command_byte('l', n / 2);
  return put_command_digits('L', n, 3);
}

// Right margin in columns.
int prn_set_right_margin(int n) {
  if (on_escp()) return put_command_byte('Q', n);
  return put_command_digits('/', n, 3);
}

int prn_form_feed() { return prn_put_byte(kFormFeed); }

int prn_pr201_mode(char letter) {
  const char mode = char(std::toupper(uint8_t(letter)));
  if (mode == g_prn.mode) return 0;
  g_prn.mode = mode;
  return put2(kEsc, uint8_t(mode));
}

int prn_escp_kanji(int on) { return put2(kFs, on ? '&' : '.'); }

int prn_escp_si_mode(int on) { return put2(kFs, on ? 0x0F : 0x12); }

int prn_map_rule_char(uint8_t& first, uint8_t& second) {
  first = 0x84;
  for (const RuleMap& m : kRuleMap) {
    if (m.from == second) {
      second = m.to;
      break;
    }
  }
  return 0;
}

int prn_print_line(const char* text) {
  if (!text) return -1;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  const size_t length = std::strlen(text);
  const bool escp = on_escp();

  // A rule line: its horizontal rule is struck again over the whole line.
  const bool rule = escp && length >= 4 && s[2] == 0x86 && (s[3] == 0xA2 || s[3] == 0xA3);
  const uint16_t rule_jis = rule ? pc98::sjis_to_jis(0x84, s[3] == 0xA2 ? 0x9F : 0xAA) : 0;
  int ruled = 0;

  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = s[i];
    if (!escp) prn_pr201_mode('K');
    if ((b >= 0x20 && b <= 0x7F) || pc98::sjis_is_kana(b)) {
      if (escp) {
        prn_escp_kanji(0);
        prn_escp_si_mode(1);
      }
      put2(0x00, b);
    } else if (b < 0x20) {
      if (escp) {
        prn_escp_kanji(0);
        prn_escp_si_mode(1);
      } else {
        prn_pr201_mode('H');
      }
      if (b == kLf) {
        if (!rule) put2(kCr, kLf);
      } else {
        prn_put_byte(b);
      }
    } else if (pc98::sjis_is_lead(b) && i + 1 < length && pc98::sjis_is_trail(s[i + 1])) {
      // A lead byte pairs only with a trail byte, never with the line end.
      uint8_t lead = b;
      uint8_t trail = s[++i];
      if (escp) {
        prn_escp_si_mode(0);
        prn_escp_kanji(1);
        if (lead == 0x86 && trail >= 0xA2 && trail <= 0xED) {
          prn_map_rule_char(lead, trail);
          ++ruled;
        }
      }
      put_jis(lead, trail);
    }
    // Anything else (80h, A0h, FDh-FFh, a lead byte without its trail) is dropped.
  }

  if (rule) {
    prn_escp_si_mode(0);
    prn_escp_kanji(1);
    put2(kEsc, '$');
    put2(0x04, 0x00);
    for (int i = 1; i < ruled; ++i) put2(uint8_t(rule_jis >> 8), uint8_t(rule_jis & 0xFF));
    put2(kCr, kLf);
  }
  if (escp) prn_escp_kanji(0);
  return g_prn.failed ? -1 : 0;
}

int prn_print_file(const char* path, int left_margin, int right_margin, int spacing) {
  pc98::DosFile* file = pc98::dos_fopen(path, "rt");
  if (!file) return -1;
  if (prn_begin() != 0) {
    pc98::dos_fclose(file);
    return -1;
  }
  prn_set_spacing(spacing);
  if (on_escp()) prn_escp_kanji(1);
  prn_set_left_margin(left_margin);
  prn_set_right_margin(right_margin);

  char line[kSpoolLineBytes + 1];
  int held = -1;
  while (!g_prn.failed && read_spool_line(file, line, held) > 0) prn_print_line(line);
  // A spool that cannot be read to its end is a listing not printed whole.
  const bool unread = pc98::dos_ferror(file) != 0;

  prn_form_feed();
  bool failed = false;
  finish_job(failed);
  pc98::dos_fclose(file);
  return failed || unread ? -1 : 0;
}

}  // namespace olv
