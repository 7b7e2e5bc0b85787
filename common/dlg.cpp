// The confirmation boxes: a question on row 21 answered with F1 (yes),
// F2 (no) or F10 (cancel).
#include "common/console.h"
#include "common/services.h"
#include "platform/console.h"

namespace olv {
namespace {

// Question texts by number; 0 and unknown numbers have none.
const char* const kQuestions[] = {
    nullptr,
    "登録しますか？",
    "印刷しますか？",
    "削除しますか？",
    "登録しないで終了しますか？",
    "実行しますか？",
    "終了しますがよろしいですか？",
    "ファイル出力しますか？",
    "上書きしますがよろしいですか？",
    "変更しますか？",
};

// The box of both entry points; questions above `last` show no text.
int confirm(int label_set, int question, int last) {
  fkey_draw_bar(label_set, 0);
  scr_locate(21, 21);
  if (question >= 1 && question <= last) pc98::con_puts(kQuestions[question]);
  int answer = -1;
  while (answer < 0) {
    int key = 0, fkey = 0;
    key_read(key, fkey);
    if (msg_last_code() != 0) msg_show_fixed(0);
    if (fkey == 1)
      answer = 1;
    else if (fkey == 2)
      answer = 2;
    else if (fkey == 10)
      answer = 0;
    else
      msg_show_fixed(1);
    if (fkey != 0) fkey_redraw(fkey);
  }
  scr_clear_eol(21, 21);
  return answer;
}

}  // namespace

// Asks question 1..9 (0: the caller's own text) and returns 1, 2 or 0.
int dlg_confirm(int label_set, int question) { return confirm(label_set, question, 9); }

// The same box knowing questions 1..8.
int dlg_confirm_basic(int label_set, int question) { return confirm(label_set, question, 8); }

}  // namespace olv
