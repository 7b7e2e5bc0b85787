// The key queue: script and terminal sources, the waiting rule, console
// bytes, the keyboard BIOS and the key definitions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_signal.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/machine.h"

namespace pc98 {
namespace {

// What the hooks saw, in order.
std::vector<std::string> g_events;

void on_before_wait() { g_events.push_back("wait"); }
void on_snapshot(const char* name) { g_events.push_back(std::string("snap ") + name); }
void on_exhausted_exit() {
  std::fprintf(stderr, "exhausted flag=%d\n", mach_state().script_exhausted);
  _exit(97);
}
void on_error_exit(const char* what) {
  std::fprintf(stderr, "error: %s\n", what);
  _exit(96);
}

int g_breaks = 0;
void on_break() { ++g_breaks; }

class KeyQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    mach_use_private();
    kbd_reset_state();
    g_events.clear();
    g_breaks = 0;
    KeySourceHooks hooks;
    hooks.before_wait = on_before_wait;
    hooks.snapshot = on_snapshot;
    hooks.exhausted = on_exhausted_exit;
    hooks.script_error = on_error_exit;
    kbd_set_hooks(hooks);
  }
  void TearDown() override {
    kbd_reset_state();
    dos_set_break_handler(nullptr);
  }
};

// The console bytes of n reads, as hex.
std::string con_bytes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s%02X", i ? " " : "", kbd_con_read());
    s += buf;
  }
  return s;
}

// Puts a key word into the BIOS keyboard ring of low memory.
void ring_push(uint16_t word) {
  uint16_t tail = mem_peekw(0, kBiosKeyTail);
  mem_pokew(0, tail, word);
  tail = uint16_t(tail + 2);
  if (tail >= kBiosKeyBufferEnd) tail = kBiosKeyBuffer;
  mem_pokew(0, kBiosKeyTail, tail);
  mem_pokeb(0, kBiosKeyCount, uint8_t(mem_peekb(0, kBiosKeyCount) + 1));
}

void write_def(int key, const char* text) {
  uint8_t block[16] = {};
  std::memcpy(block, text, std::strlen(text));
  ASSERT_EQ(dos_fkey_write(key, block), 0);
}

TEST_F(KeyQueue, FunctionKeySendsItsCurrentDefinition) {
  write_def(1, "\x1b" "0");
  kbd_use_script("F1 SHIFT-F1");
  EXPECT_EQ(con_bytes(2), "1B 30");
  write_def(11, "abc");
  EXPECT_EQ(con_bytes(3), "61 62 63");
}

TEST_F(KeyQueue, PowerOnDefinitionsAndCharacters) {
  kbd_use_script("UP DOWN LEFT RIGHT HOME INS DEL F1 F10 SHIFT-HOME RET BS TAB ESC \"a\" CTRL-A");
  EXPECT_EQ(con_bytes(18), "0B 0A 08 0C 1E 1B 50 1B 44 1B 53 1B 5A 1A 0D 08 09 1B");
  EXPECT_EQ(con_bytes(2), "61 01");
}

TEST_F(KeyQueue, KeysWithoutBytesSendNothing) {
  // ROLL UP and ROLL DOWN have no power-on definition.
  kbd_use_script("PGUP PGDN RET");
  EXPECT_EQ(con_bytes(1), "0D");
  ring_push(0xB500);
  ring_push(0x1D61);
  EXPECT_EQ(con_bytes(1), "61");
}

TEST_F(KeyQueue, DefinitionOfAtMostFifteenOrFiveBytes) {
  uint8_t block[16];
  std::memcpy(block, "0123456789ABCDEF", 16);
  ASSERT_EQ(dos_fkey_write(1, block), 0);
  ASSERT_EQ(dos_fkey_write(kKeyRollUp, block), 0);  // keys 21-31 keep 5 bytes
  kbd_use_script("F1 PGDN RET");
  EXPECT_EQ(con_bytes(15), "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45");
  EXPECT_EQ(con_bytes(6), "30 31 32 33 34 0D");
}

TEST_F(KeyQueue, ScriptKeyWaitsOnTheSecondEmptyTest) {
  kbd_use_script("RET UP");
  EXPECT_FALSE(kbd_key_waiting());
  EXPECT_TRUE(kbd_key_waiting());
  EXPECT_TRUE(kbd_key_waiting());  // released: it stays waiting
  EXPECT_EQ(kbd_take_key().chr, 0x0D);
  EXPECT_FALSE(kbd_key_waiting());
  EXPECT_TRUE(kbd_key_waiting());
  EXPECT_EQ(kbd_take_key().fkey, kKeyUp);
  // The end of the script: tests say no, and never end the program.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(kbd_key_waiting());
  EXPECT_EQ(mach_state().script_exhausted, 0);
}

TEST_F(KeyQueue, ATakeResetsTheEmptyTests) {
  kbd_use_script("RET UP TAB");
  EXPECT_FALSE(kbd_key_waiting());
  EXPECT_EQ(kbd_take_key().chr, 0x0D);  // blocking: at once
  EXPECT_FALSE(kbd_key_waiting());      // a first empty test again
  EXPECT_TRUE(kbd_key_waiting());
  EXPECT_EQ(kbd_take_key().chr, 0x0B);
  EXPECT_EQ(kbd_take_key().chr, 0x09);
}

TEST_F(KeyQueue, DiscardDropsOnlyWhatWaits) {
  kbd_use_script("RET UP TAB");
  kbd_discard();  // nothing released yet: the script loses nothing
  EXPECT_FALSE(kbd_key_waiting());
  kbd_discard();
  EXPECT_TRUE(kbd_key_waiting());
  kbd_discard();  // RET was waiting: it goes
  EXPECT_EQ(kbd_take_key().chr, 0x0B);
  kbd_push_key(KeyEvent{0x1D, 'a', 0, 0});
  ring_push(0x2D62);
  kbd_discard();
  EXPECT_EQ(kbd_take_key().chr, 0x09);
}

TEST_F(KeyQueue, BeforeWaitOnlyWhenTheScriptIsRead) {
  kbd_use_script("RET SNAP one UP");
  EXPECT_FALSE(kbd_key_waiting());
  EXPECT_TRUE(kbd_key_waiting());
  EXPECT_EQ(kbd_take_key().chr, 0x0D);  // was waiting: no wait
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(kbd_take_key().chr, 0x0B);
  EXPECT_EQ(g_events, (std::vector<std::string>{"wait", "snap one"}));
}

TEST_F(KeyQueue, SnapMetByAWaitingTest) {
  kbd_use_script("SNAP first SNAP second RET");
  EXPECT_FALSE(kbd_key_waiting());
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(kbd_key_waiting());
  EXPECT_EQ(g_events, (std::vector<std::string>{"snap first", "snap second"}));
}

TEST_F(KeyQueue, ExhaustedExactlyWhenAKeyIsNeededAfterTheEnd) {
  kbd_use_script("RET \"x\" # end");
  EXPECT_EXIT(
      {
        kbd_take_key();
        kbd_take_key();
        kbd_key_waiting();
        kbd_key_waiting();
        std::fprintf(stderr, "took two\n");
        kbd_take_key();
        std::fprintf(stderr, "not reached\n");
      },
      ::testing::ExitedWithCode(97), "took two\nexhausted flag=1");
}

TEST_F(KeyQueue, ExhaustedWithoutAHookEndsWith97) {
  kbd_set_hooks(KeySourceHooks{});
  kbd_use_script("");
  EXPECT_EXIT(kbd_con_read(), ::testing::ExitedWithCode(97), "");
  kbd_use_none();
  EXPECT_EXIT(kbd_bios_read(), ::testing::ExitedWithCode(97), "");
}

TEST_F(KeyQueue, ScriptErrorReachesTheHookOrEndsWith96) {
  kbd_use_script("RET\nBOGUS");
  EXPECT_EXIT(
      {
        kbd_take_key();
        kbd_take_key();
      },
      ::testing::ExitedWithCode(96), "error: .*line 2.*BOGUS");
  kbd_set_hooks(KeySourceHooks{});
  EXPECT_EXIT(
      {
        kbd_take_key();
        kbd_take_key();
      },
      ::testing::ExitedWithCode(96), "line 2.*BOGUS");
}

TEST_F(KeyQueue, ASecondProgramGoesOnWhereTheFirstStopped) {
  const std::string script = "RET UP TAB \"z\"";
  kbd_use_script(script);
  EXPECT_EQ(kbd_take_key().chr, 0x0D);
  // A key released but not taken stays in the machine's queue.
  EXPECT_FALSE(kbd_key_waiting());
  EXPECT_TRUE(kbd_key_waiting());
  kbd_reset_state();
  kbd_use_script(script);
  EXPECT_EQ(kbd_take_key().chr, 0x0B);
  EXPECT_EQ(kbd_take_key().chr, 0x09);
  kbd_reset_state();
  kbd_use_script(script);
  EXPECT_EQ(kbd_take_key().chr, 'z');
}

TEST_F(KeyQueue, RingKeysComeFirst) {
  kbd_use_script("RET");
  kbd_push_key(KeyEvent{0x3A, 0x0B, 0, kKeyUp});
  ring_push(0x1D61);
  ring_push(0x6200);  // F1 from the ring: a definable key
  EXPECT_TRUE(kbd_key_waiting());
  KeyEvent a = kbd_take_key();
  EXPECT_EQ(a.scan, 0x1D);
  EXPECT_EQ(a.chr, 'a');
  EXPECT_EQ(con_bytes(4), "1B 53 0B 0D");
}

TEST_F(KeyQueue, BiosReadSenseAndShift) {
  kbd_use_script("SHIFT-UP F1 CTRL-C");
  EXPECT_EQ(kbd_bios_read(), 0x3A0B);
  EXPECT_EQ(kbd_bios_shift(), 0x01);
  EXPECT_EQ(kbd_bios_sense(), -1);
  EXPECT_EQ(kbd_bios_sense(), 0x6200);
  EXPECT_EQ(kbd_bios_sense(), 0x6200);  // sensing does not take
  EXPECT_EQ(kbd_bios_shift(), 0x01);
  EXPECT_EQ(kbd_bios_read(), 0x6200);
  EXPECT_EQ(kbd_bios_shift(), 0x00);
  EXPECT_EQ(kbd_bios_read(), 0x2B03);  // the BIOS gives ^C as a key: no break
  EXPECT_EQ(kbd_bios_shift(), 0x10);
  EXPECT_FALSE(dos_break_pending());
  ring_push(0x1D61);
  EXPECT_EQ(kbd_bios_sense(), 0x1D61);
  EXPECT_EQ(kbd_bios_read(), 0x1D61);
}

TEST_F(KeyQueue, CtrlCFromTheConsoleBreaksAndIsConsumed) {
  dos_set_break_handler(on_break);
  kbd_use_script("CTRL-C \"x\" CTRL-C CTRL-C \"y\"");
  EXPECT_EQ(kbd_con_read(), 'x');
  EXPECT_EQ(g_breaks, 1);
  // Each waiting test that releases a ^C consumes it and says no.
  EXPECT_FALSE(kbd_con_waiting());
  EXPECT_EQ(g_breaks, 1);
  EXPECT_FALSE(kbd_con_waiting());
  EXPECT_EQ(g_breaks, 2);
  EXPECT_FALSE(kbd_con_waiting());
  EXPECT_EQ(g_breaks, 3);
  EXPECT_TRUE(kbd_con_waiting());
  EXPECT_EQ(kbd_con_read(), 'y');
  EXPECT_EQ(g_breaks, 3);
}

TEST_F(KeyQueue, ConsoleWaitingSkipsKeysWithoutBytes) {
  kbd_use_none();
  kbd_push_key(KeyEvent{0x37, 0, 0, kKeyRollDown});
  EXPECT_FALSE(kbd_con_waiting());
  EXPECT_FALSE(kbd_key_waiting());  // the silent key went
  kbd_push_key(KeyEvent{0x37, 0, 0, kKeyRollDown});
  kbd_push_key(KeyEvent{0x1C, 0x0D, 0, 0});
  EXPECT_TRUE(kbd_con_waiting());
  EXPECT_EQ(kbd_con_read(), 0x0D);
}

TEST_F(KeyQueue, DirectInputNeverBlocksAndPassesCtrlC) {
  kbd_use_none();
  EXPECT_EQ(kbd_direct_input(), -1);
  kbd_push_key(KeyEvent{0x38, 0, 0, kKeyIns});
  kbd_push_key(KeyEvent{0x2B, 0x03, 0x10, 0});
  EXPECT_EQ(kbd_direct_input(), 0x1B);
  EXPECT_EQ(kbd_direct_input(), 'P');
  EXPECT_EQ(kbd_direct_input(), 0x03);
  EXPECT_FALSE(dos_break_pending());
  EXPECT_EQ(kbd_direct_input(), -1);
}

TEST_F(KeyQueue, FlushDropsPendingBytes) {
  kbd_use_script("INS DEL");
  EXPECT_EQ(kbd_con_read(), 0x1B);
  EXPECT_TRUE(kbd_con_waiting());  // 'P' is pending
  kbd_con_flush();
  EXPECT_EQ(con_bytes(2), "1B 44");
}

TEST_F(KeyQueue, ReadOneDefinition) {
  uint8_t block[20];
  std::memset(block, 0xEE, sizeof block);
  ASSERT_EQ(dos_fkey_read(1, block), 0);
  const uint8_t f1[16] = {0x1B, 'S'};
  EXPECT_EQ(std::memcmp(block, f1, 16), 0);
  EXPECT_EQ(block[16], 0xEE);

  std::memset(block, 0xEE, sizeof block);
  ASSERT_EQ(dos_fkey_read(kKeyIns, block), 0);
  const uint8_t ins[6] = {0x1B, 'P', 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block, ins, 6), 0);
  EXPECT_EQ(block[6], 0xEE);  // keys 21-31: a block of 6 bytes

  std::memset(block, 0xEE, sizeof block);
  ASSERT_EQ(dos_fkey_read(kKeyRollUp, block), 0);
  const uint8_t empty[6] = {};
  EXPECT_EQ(std::memcmp(block, empty, 6), 0);
}

TEST_F(KeyQueue, KeyNumbersOutsideTheTable) {
  uint8_t block[16];
  std::memset(block, 0xEE, sizeof block);
  EXPECT_EQ(dos_fkey_read(32, block), -1);
  EXPECT_EQ(dos_fkey_read(-1, block), -1);
  EXPECT_EQ(dos_fkey_write(32, block), -1);
  EXPECT_EQ(block[0], 0xEE);
  uint8_t f10[16];
  dos_fkey_read(10, f10);
  EXPECT_EQ(f10[1], 'Z');
}

TEST_F(KeyQueue, WholeTableOf386Bytes) {
  uint8_t table[400];
  std::memset(table, 0xEE, sizeof table);
  ASSERT_EQ(dos_fkey_read(0, table), 0);
  EXPECT_EQ(table[0], 0x1B);           // F1
  EXPECT_EQ(table[1], 'S');
  EXPECT_EQ(table[9 * 16 + 1], 'Z');   // F10
  EXPECT_EQ(table[10 * 16], 0);        // SHIFT+F1: none
  EXPECT_EQ(table[320 + 2 * 6 + 1], 'P');    // INS, key 23
  EXPECT_EQ(table[320 + 3 * 6 + 1], 'D');    // DEL, key 24
  EXPECT_EQ(table[320 + 4 * 6], 0x0B);       // up, key 25
  EXPECT_EQ(table[320 + 8 * 6], 0x1E);       // HOME/CLR, key 29
  EXPECT_EQ(table[320 + 10 * 6], 0x1A);      // SHIFT+HOME, key 31
  EXPECT_EQ(table[385], 0);
  EXPECT_EQ(table[386], 0xEE);

  table[0] = 'q';                      // F1 "qS"
  table[320 + 4 * 6] = 'u';            // up "u"
  ASSERT_EQ(dos_fkey_write(0, table), 0);
  kbd_use_script("F1 UP");
  EXPECT_EQ(con_bytes(3), "71 53 75");
  uint8_t again[386];
  ASSERT_EQ(dos_fkey_read(0, again), 0);
  EXPECT_EQ(std::memcmp(again, table, 386), 0);
}

class TerminalKeys : public KeyQueue {
 protected:
  void SetUp() override {
    KeyQueue::SetUp();
    ASSERT_EQ(pipe(fds_), 0);
    kbd_use_terminal(fds_[0]);
  }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
    KeyQueue::TearDown();
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void hang_up() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(TerminalKeys, SequencesAndTextBecomeKeys) {
  EXPECT_FALSE(kbd_key_waiting());
  send("\x1b[A");
  send("a\x1b[2");
  send("~\r");
  EXPECT_TRUE(kbd_key_waiting());  // no second test needed
  EXPECT_EQ(kbd_take_key().fkey, kKeyUp);
  EXPECT_EQ(con_bytes(4), "61 1B 50 0D");
}

TEST_F(TerminalKeys, LoneEscIsTheEscKey) {
  send("\x1b");
  KeyEvent k = kbd_take_key();
  EXPECT_EQ(k.scan, 0x00);
  EXPECT_EQ(k.chr, 0x1B);
  send("\x1b");
  hang_up();
  EXPECT_EQ(kbd_take_key().chr, 0x1B);
}

TEST_F(TerminalKeys, EndOfInputIsExhaustion) {
  send("x");
  hang_up();
  EXPECT_EQ(kbd_con_read(), 'x');
  EXPECT_EXIT(kbd_con_read(), ::testing::ExitedWithCode(97), "exhausted flag=1");
}

TEST_F(TerminalKeys, DiscardDropsTypedAhead) {
  send("abc");
  kbd_discard();
  send("d");
  EXPECT_EQ(kbd_con_read(), 'd');
}

}  // namespace
}  // namespace pc98
