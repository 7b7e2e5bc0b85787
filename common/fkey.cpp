// The function-key buttons of row 24: the program's bar of ten labels, the
// common table of numbered label sets, the press flash, and the
// programming of F1 to F10.
#include <cstdio>
#include <cstring>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace olv {
namespace {

constexpr int kLabelBytes = 6;
constexpr int kBlockBytes = 16;
constexpr char kBlankLabel[] = "      ";

// A label of the table: only texts of exactly six bytes compile.
consteval const char* L(const char (&text)[kLabelBytes + 1]) { return text; }
constexpr const char* B = nullptr;  // no button

struct LabelSet {
  int number;
  const char* labels[10];  // F1..F10
};

// The common table of label sets.
constexpr LabelSet kSets[] = {
    {2, {L(" はい "), L("いいえ"), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {3, {B, B, B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {4, {L(" 決定 "), L(" 前頁 "), L(" 次頁 "), B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {5, {B, B, B, B, B, B, B, B, B, L(" 終了 ")}},
    {6, {L(" 決定 "), B, B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {7, {L(" 決定 "), L(" 複数 "), B, B, B, B, L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B, L("ｷｬﾝｾﾙ ")}},
    {8, {L(" 決定 "), B, B, B, B, B, L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B, L("ｷｬﾝｾﾙ ")}},
    {9, {L(" 全て "), L(" 連続 "), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {10, {L(" 開始 "), B, B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {101, {L(" 登録 "), L(" 前頁 "), L(" 次頁 "), L("解析名"), L("変数名"), L(" 整数 "),
           L(" 実数 "), B, L(" 編集 "), L(" 終了 ")}},
    {102, {L(" 登録 "), L(" 前頁 "), L(" 次頁 "), B, B, B, B, B, B, L(" 終了 ")}},
    {103, {L(" 登録 "), L("クリア"), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {104, {L(" 実行 "), L(" 前頁 "), L(" 次頁 "), B, B, B, B, B, B, L(" 終了 ")}},
    {105, {L(" 実行 "), L("クリア"), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {106, {L(" 複写 "), L(" 挿入 "), L(" 削除 "), L(" 移動 "), B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {107, {L(" 整数 "), L(" 実数 "), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {108, {L(" 実行 "), B, B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {201, {L(" 登録 "), L(" 移動 "), L(" 入力 "), L(" 編集 "), L("ソート"), L(" 検索 "), B, B,
           B, L(" 終了 ")}},
    {202, {L("ｻﾝ複写"), L("ｻﾝ挿入"), L("ｻﾝ削除"), L("ｻﾝ移動"), L("ソート"), L(" 検索 "), B, B,
           L(" 切換 "), L(" 終了 ")}},
    {203, {L(" 実行 "), L(" 昇順 "), L(" 降順 "), L("未使用"), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "),
           L("ｳｨﾝ次 "), B, L("ｷｬﾝｾﾙ ")}},
    {204, {L(" 実行 "), B, B, L("未使用"), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B,
           L("ｷｬﾝｾﾙ ")}},
    {205, {L(" 実行 "), L(" ＜＝ "), L("  ＜  "), L("  ＝  "), L(" ＝＞ "), L("  ＞  "), B, B, B,
           L("ｷｬﾝｾﾙ ")}},
    {206, {B, B, B, B, B, L("次検索"), B, B, B, L(" 終了 ")}},
    {207, {L(" 前頁 "), L(" 次頁 "), L("左移動"), L("右移動"), L("NO指定"), B, B, B, B,
           L("ｷｬﾝｾﾙ ")}},
    {208, {L("縦入力"), L("横入力"), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {209, {L(" 複写 "), L(" 挿入 "), L(" 削除 "), L(" 移動 "), B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {210, {L(" 複写 "), L(" 挿入 "), L(" 削除 "), L(" 移動 "), L(" 追加 "), B, B, B, B,
           L("ｷｬﾝｾﾙ ")}},
    {211, {L(" 実行 "), B, B, L(" 削除 "), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B,
           L(" 終了 ")}},
    {212, {L(" 実行 "), L(" 昇順 "), L(" 降順 "), L("未使用"), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "),
           L("ｳｨﾝ次 "), B, L(" 終了 ")}},
    {213, {L(" 実行 "), B, B, L("未使用"), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B,
           L(" 終了 ")}},
    {214, {L(" 実行 "), L(" ＜＝ "), L("  ＜  "), L("  ＝  "), L(" ＝＞ "), L("  ＞  "), B, B, B,
           L(" 終了 ")}},
    {301, {L(" 実行 "), L(" 前頁 "), L(" 次頁 "), L(" 追加 "), L(" 更新 "), L("実行変"),
           L(" 複写 "), L(" 削除 "), B, L(" 終了 ")}},
    {302, {L(" 登録 "), L(" 整数 "), L(" 実数 "), L(" 削除 "), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "),
           L("ｳｨﾝ次 "), B, L(" 終了 ")}},
    {303, {L(" 登録 "), L(" 整数 "), L(" 実数 "), L("クリア"), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "),
           L("ｳｨﾝ次 "), B, L(" 終了 ")}},
    {503, {L(" 実行 "), L(" 前頁 "), L(" 次頁 "), L(" 追加 "), L(" 更新 "), B, L(" 複写 "),
           L(" 削除 "), B, L(" 終了 ")}},
    {504, {L(" 登録 "), L("諸設定"), B, L(" 削除 "), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B,
           L(" 終了 ")}},
    {512, {L(" 登録 "), L(" 変数 "), B, B, B, B, B, B, B, L(" 終了 ")}},
    {540, {L(" 登録 "), B, B, L(" 削除 "), B, L("ｳｨﾝﾄﾞｰ"), L("ｳｨﾝ前 "), L("ｳｨﾝ次 "), B,
           L(" 終了 ")}},
    {701, {L(" 開始 "), B, B, B, B, B, B, B, B, L(" 終了 ")}},
    {702, {B, B, B, B, B, B, B, B, B, L(" 終了 ")}},
    {703, {L(" ｶﾗｰ  "), L(" ﾓﾉｸﾛ "), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {704, {L(" する "), L("しない"), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {705, {L("PR-201"), L("ESC/P "), B, B, B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {706, {L("Ａ４縦"), L("Ａ４横"), L("Ｂ４縦"), L("Ｂ４横"), B, B, B, B, B, L("ｷｬﾝｾﾙ ")}},
    {707, {L(" 登録 "), B, B, B, B, B, B, B, B, L(" 終了 ")}},
};

// The program's button row and the definitions F1-F10 had before
// fkey_install programmed them.
struct FkeyState {
  char slots[10][kLabelBytes + 1];
  int16_t map[13];
  uint8_t saved[10][kBlockBytes];
  bool saved_valid;
};
FkeyState initial_state() {
  FkeyState s{};
  for (auto& slot : s.slots) std::memcpy(slot, kBlankLabel, kLabelBytes + 1);
  return s;
}
FkeyState g_fkey = initial_state();

bool monochrome() { return env_settings().monochrome != 0; }

// Row-24 column where the button of Fk starts (wider gap after F5).
int button_column(int k) { return k <= 5 ? 8 * k - 7 : 8 * k - 5; }

bool slot_labelled(int k) { return std::memcmp(g_fkey.slots[k - 1], kBlankLabel, 6) != 0; }

void write_slot(int k) {
  scr_locate(24, button_column(k));
  pc98::con_write(g_fkey.slots[k - 1], kLabelBytes);
}

// Gives the labelled keys the ordinals 1, 2, 3, ... in key order.
void number_buttons() {
  for (auto& m : g_fkey.map) m = 0;
  int16_t ordinal = 0;
  for (int k = 1; k <= 10; ++k)
    if (slot_labelled(k)) g_fkey.map[k] = ++ordinal;
}

// A key number the DOS extension does not know ends the program with
// "illegal key-no" on standard error, which is the console; the text-mode
// stream writes its line end as CR LF.
void check_key_number(int key_number) {
  if (key_number >= 0 && key_number <= 31) return;
  pc98::con_printf("illegal key-no %d\r\n", key_number);
  pc98::mach_exit(1);
}

}  // namespace

// One key as FkeyCode: a function key flashes its button when labelled.
int fkey_read(int cursor_op) {
  int b = key_getc();
  if (b != 0x1b) {
    key_ungetc(b);
    return kFkeyNone;
  }
  b = key_getc();
  if (b == 'P') return kFkeyIns;
  if (b == 'D') return kFkeyDel;
  if (b < '0' || b > '9') {
    key_ungetc(b);
    return kFkeyNone;
  }
  const int k = b - '0' + 1;
  scr_set_attribute(monochrome() ? kAttrText : kAttrButtonPressed);
  scr_cursor(0);
  if (slot_labelled(k)) {
    scr_locate(24, button_column(k));
    pc98::con_write(kBlankLabel, kLabelBytes);
    write_slot(k);
  }
  scr_cursor(cursor_op);
  scr_locate(24, button_column(k));
  scr_set_attribute(kAttrText);
  return k;
}

// Redraws button k (or all for 0) in the labelled colour.
int fkey_redraw(int k) {
  if (k < 0 || k > 10) return 0;
  for (int i = 1; i <= 10; ++i) {
    if ((k == 0 || k == i) && slot_labelled(i)) {
      scr_set_attribute(kAttrButton);
      write_slot(i);
      scr_set_attribute(kAttrText);
    }
  }
  return 0;
}

// Ordinal of Fk among the labelled keys (0 unlabelled).
int fkey_button_ordinal(int k) {
  if (k < 0 || k > 12) return 0;
  return g_fkey.map[k];
}

// Loads a set of the common table into the bar and draws it.
int fkey_draw_bar(int set, int clear) {
  static const char* const kNone[10] = {};
  const char* const* labels = kNone;
  for (const auto& s : kSets)
    if (s.number == set) labels = s.labels;
  return fkey_load_labels(labels, clear);
}

// Copies a label into a slot, blank-padded to six bytes.
int fkey_set_label(int slot, int base, const char* text) {
  const int index = slot + base;
  if (index < 0 || index >= 10) return -1;
  char* dst = g_fkey.slots[index];
  std::memcpy(dst, kBlankLabel, kLabelBytes + 1);
  for (int i = 0; text != nullptr && i < kLabelBytes && text[i] != '\0'; ++i) dst[i] = text[i];
  return 0;
}

// Fills the bar from ten labels, numbers it and draws row 24.
int fkey_load_labels(const char* const labels[10], int clear) {
  if (clear == 1) {
    for (int row = 1; row <= 22; ++row) scr_clear_eol(row, 1);
    scr_clear_graphics();
  }
  for (int i = 0; i < 10; ++i) fkey_set_label(i, 0, labels[i]);
  number_buttons();
  for (int k = 1; k <= 10; ++k) {
    scr_set_attribute(slot_labelled(k) ? kAttrButton : kAttrButtonBlank);
    write_slot(k);
    scr_set_attribute(kAttrText);
  }
  return 0;
}

// Hides the system's key line and programs Fk to send ESC and k - 1.
int fkey_install() {
  pc98::con_printf("%c[>1h", 0x1b);
  for (int k = 1; k <= 10; ++k) {
    fkey_read_definition(k, g_fkey.saved[k - 1]);
    char text[8];
    std::snprintf(text, sizeof text, "%c%d", 0x1b, k - 1);
    fkey_write_definition(k, text);
  }
  g_fkey.saved_valid = true;
  return 0;
}

// Puts the saved definitions back and shows the system's key line.  Keys
// are only written back when fkey_install saved them, so that an early
// Ctrl-C does not wipe the user's definitions.
int fkey_restore() {
  if (g_fkey.saved_valid)
    for (int k = 1; k <= 10; ++k) pc98::dos_fkey_write(k, g_fkey.saved[k - 1]);
  scr_locate(0, 0);
  pc98::con_printf("%c[>1l", 0x1b);
  return 0;
}

// Definition of a key (DOS extension DCh, CL = 0Ch).
int fkey_read_definition(int key_number, uint8_t* buffer) {
  check_key_number(key_number);
  pc98::dos_fkey_read(key_number, buffer);
  return 0;
}

// Programs a key (DOS extension DCh, CL = 0Dh) with at most 15 bytes of text.
int fkey_write_definition(int key_number, const char* text) {
  check_key_number(key_number);
  if (key_number == 0) {
    pc98::dos_fkey_write(0, reinterpret_cast<const uint8_t*>(text));
    return 0;
  }
  uint8_t block[kBlockBytes] = {};
  for (int i = 0; i < kBlockBytes - 1 && text[i] != '\0'; ++i) block[i] = uint8_t(text[i]);
  pc98::dos_fkey_write(key_number, block);
  return 0;
}

}  // namespace olv
