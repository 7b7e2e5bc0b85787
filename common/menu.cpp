// Numbered menus, the top-menu side panel and the pop-up list, drawn from a
// descriptor and an array of texts, with the key reader of the menus.
#include <cstdint>

#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"

namespace olv {
namespace {

constexpr int kTitleFill = 1;  // blue behind the titles of a running menu
constexpr int kItemFill = 0;   // black behind item lists

// The top menu of the package, shown beside a program's own screens.
struct PanelState {
  MenuDescriptor menu{26, 1, 2, 7, 0};
};
PanelState g_panel;

const char* const kPanelTexts[] = {
    "デ ー タ 解 析 シ ス テ ム",
    "   「Ｏｌｖ」    Ver2.30  ",
    "1. 解析データの設定       ",
    "2. 変数の設定             ",
    "3. データの入力・編集     ",
    "4. 分　　　　析           ",
    "5. データの変換           ",
    "6. 設定事項・データ管理   ",
    "e. 終  了                 ",
};

// Row of item i below `titles` title lines.
int item_row(const MenuDescriptor& m, int titles, int i) { return m.row + titles - 1 + i; }

void write_item(const MenuDescriptor& m, const char* const* texts, int titles, int i,
                int attribute) {
  scr_set_attribute(attribute);
  scr_locate(item_row(m, titles, i), m.column);
  pc98::con_puts(texts[titles + i - 1]);
}

// Titles, items (the current one highlighted) and the two boxes.
void draw_menu(const MenuDescriptor& m, const char* const* texts, int titles, int title_fill) {
  for (int t = 0; t < titles; ++t) {
    scr_set_attribute(kAttrTitle);
    scr_locate(m.row + t, m.column);
    pc98::con_puts(texts[t]);
  }
  for (int i = 1; i <= m.count; ++i)
    write_item(m, texts, titles, i, i == m.current ? kAttrBar : kAttrText);
  scr_set_attribute(kAttrText);
  const uint8_t columns[3] = {2, uint8_t(m.column - 1), uint8_t(m.column + m.width - 1)};
  const int title_bottom = m.row + titles - 1;
  scr_draw_box(columns, m.row - 1, title_bottom, title_fill);
  scr_draw_box(columns, title_bottom, title_bottom + m.count, kItemFill);
}

// Moves the bar to item `to`.
void move_bar(MenuDescriptor& m, const char* const* texts, int titles, int to) {
  if (to < 1 || to > m.count || to == m.current) return;
  write_item(m, texts, titles, to, kAttrBar);
  if (m.current >= 1 && m.current <= m.count) write_item(m, texts, titles, m.current, kAttrText);
  scr_set_attribute(kAttrText);
  m.current = int16_t(to);
}

int next_item(const MenuDescriptor& m) { return m.current >= m.count ? 1 : m.current + 1; }
int previous_item(const MenuDescriptor& m) { return m.current <= 1 ? m.count : m.current - 1; }

}  // namespace

// Draws and runs a two-title menu until an item is chosen.
int menu_run(MenuDescriptor& menu, const char* const* texts) {
  draw_menu(menu, texts, 2, kTitleFill);
  int result = 0;
  for (bool done = false; !done;) {
    int key = 0, choice = 0;
    key_read_menu(key, choice, menu.count);
    if (msg_last_code() != 0) msg_show_fixed(0);
    result = 0;
    if (choice >= 1 && choice <= menu.count) {
      result = choice;
      done = true;
    } else if (choice > menu.count) {
      msg_show_fixed(1);
    } else if (key == kKeyReturn) {
      result = menu.current;
      done = true;
    } else if (key == kKeyDown) {
      result = next_item(menu);
    } else if (key == kKeyUp) {
      result = previous_item(menu);
    } else {
      msg_show_fixed(1);
    }
    move_bar(menu, texts, 2, result);
  }
  scr_set_attribute(kAttrText);
  return result;
}

// Draws a two-title menu without input.
int menu_draw(MenuDescriptor& menu, const char* const* texts) {
  draw_menu(menu, texts, 2, kItemFill);
  return 0;
}

// Draws a one-title menu without input.
int menu_draw_one_title(MenuDescriptor& menu, const char* const* texts) {
  draw_menu(menu, texts, 1, kItemFill);
  return 0;
}

// Draws and runs the pop-up list until return, left, right or a labelled
// function key.
int menu_run_popup(MenuDescriptor& menu, const char* const* texts, int& key, int& fkey) {
  draw_menu(menu, texts, 1, kTitleFill);
  int result = 0;
  int k = 0, f = 0;
  for (bool done = false; !done;) {
    key_read(k, f);
    if (msg_last_code() != 0) msg_show_error(0);
    int to = 0;
    if (f >= 1 && f <= 10) {
      if (fkey_button_ordinal(f) == 0)
        msg_show_error(1);
      else
        done = true;
    } else if (f == kFkeyIns || f == kFkeyDel) {
      msg_show_error(1);
    } else if (k == kKeyReturn || k == kKeyLeft || k == kKeyRight) {
      result = menu.current;
      done = true;
    } else if (k == kKeyDown) {
      to = next_item(menu);
    } else if (k == kKeyUp) {
      to = previous_item(menu);
    } else if (k != 0) {
      msg_show_error(1);
    }
    move_bar(menu, texts, 1, to);
  }
  key = k;
  fkey = f;
  scr_set_attribute(kAttrText);
  return result;
}

// The titles and items of the top menu, for the top-menu program itself.
const char* const* frame_top_panel_texts() { return kPanelTexts; }

// The top-menu side panel with the calling program's item highlighted.
int frame_draw_top_panel(int item) {
  g_panel.menu.current = int16_t(item);
  return menu_draw(g_panel.menu, kPanelTexts);
}

// One key of a numbered menu: an item digit, e/E, a function key (13), INS
// (11) or DEL (12); anything else is pushed back and 0 returned.
int key_read_menu_choice(int count) {
  int b = key_getc();
  if (b == 0x1b) {
    b = key_getc();
    if (b >= '0' && b <= '9') return kFkeyAny;
    if (b == 'P') return kFkeyIns;
    if (b == 'D') return kFkeyDel;
    key_ungetc(b);
    return 0;
  }
  if (b >= '1' && b <= '9' && b <= '0' + count - 1) return b - '0';
  if (b == 'e' || b == 'E') return count;
  key_ungetc(b);
  return 0;
}

// A menu key: a choice 1..13, else the byte in key (0 for the cursor keys
// and return, -1 for any other byte).
int key_read_menu(int& key, int& choice, int count) {
  int c = key_read_menu_choice(count);
  if (c >= 1 && c <= 13) {
    choice = c;
    key = 0;
    return 0;
  }
  choice = 0;
  return key_read_byte(key);
}

}  // namespace olv
