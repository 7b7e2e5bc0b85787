// The key script parser: key names, texts, SNAP, comments and errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/keyscript.h"
#include "platform/machine.h"

namespace pc98 {
namespace {

// "scan/chr/shift/fkey" in hex, so that a mismatch reads at a glance.
std::string describe(const KeyEvent& k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02X/%02X/%02X/%d", k.scan, k.chr, k.shift, k.fkey);
  return buf;
}

std::string describe(const std::vector<KeyEvent>& keys) {
  std::string s;
  for (const KeyEvent& k : keys) s += (s.empty() ? "" : " ") + describe(k);
  return s;
}

// A UTF-8 script (narrow literals are Shift-JIS in this build).
std::string u8s(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

// Every token of a script as text: keys described, "SNAP:name", "ERR:message".
std::vector<std::string> tokens(const std::string& script) {
  std::vector<std::string> out;
  uint32_t offset = 0;
  for (int guard = 0; guard < 100; ++guard) {
    ScriptToken t = keyscript_next(script, offset);
    switch (t.kind) {
      case ScriptToken::kEnd: return out;
      case ScriptToken::kKeys: out.push_back(describe(t.keys)); break;
      case ScriptToken::kSnap: out.push_back("SNAP:" + t.text); break;
      case ScriptToken::kError: out.push_back("ERR:" + t.text); break;
    }
  }
  ADD_FAILURE() << "the script does not end";
  return out;
}

struct NamedCase {
  const char* name;
  KeyEvent key;
};

TEST(KeyScript, EveryKeyName) {
  const NamedCase cases[] = {
      {"F1", {0x62, 0x00, 0x00, 1}},
      {"F2", {0x63, 0x00, 0x00, 2}},
      {"F5", {0x66, 0x00, 0x00, 5}},
      {"F9", {0x6A, 0x00, 0x00, 9}},
      {"F10", {0x6B, 0x00, 0x00, 10}},
      {"RET", {0x1C, 0x0D, 0x00, 0}},
      {"UP", {0x3A, 0x0B, 0x00, 25}},
      {"DOWN", {0x3D, 0x0A, 0x00, 28}},
      {"LEFT", {0x3B, 0x08, 0x00, 26}},
      {"RIGHT", {0x3C, 0x0C, 0x00, 27}},
      {"HOME", {0x3E, 0x1E, 0x00, 29}},
      {"INS", {0x38, 0x00, 0x00, 23}},
      {"DEL", {0x39, 0x00, 0x00, 24}},
      {"BS", {0x0E, 0x08, 0x00, 0}},
      {"ESC", {0x00, 0x1B, 0x00, 0}},
      {"TAB", {0x0F, 0x09, 0x00, 0}},
      {"PGUP", {0x37, 0x00, 0x00, 22}},  // ROLL DOWN
      {"PGDN", {0x36, 0x00, 0x00, 21}},  // ROLL UP
      {"CTRL-C", {0x2B, 0x03, 0x10, 0}},
      {"SHIFT-F1", {0x62, 0x00, 0x01, 11}},
      {"SHIFT-F10", {0x6B, 0x00, 0x01, 20}},
      {"SHIFT-HOME", {0x3E, 0x1E, 0x01, 31}},
      {"SHIFT-UP", {0x3A, 0x0B, 0x01, 25}},
      {"SHIFT-RIGHT", {0x3C, 0x0C, 0x01, 27}},
      {"SHIFT-RET", {0x1C, 0x0D, 0x01, 0}},
      {"SHIFT-a", {0x1D, 'A', 0x01, 0}},
      {"CTRL-A", {0x1D, 0x01, 0x10, 0}},
      {"CTRL-z", {0x29, 0x1A, 0x10, 0}},
      {"CTRL-[", {0x1B, 0x1B, 0x10, 0}},
      {"CTRL-UP", {0x3A, 0x0B, 0x10, 25}},
      {"CTRL-F3", {0x64, 0x00, 0x10, 3}},
      {"SHIFT-CTRL-F2", {0x63, 0x00, 0x11, 12}},
      {"CTRL-SHIFT-HOME", {0x3E, 0x1E, 0x11, 31}},
  };
  for (const NamedCase& c : cases) {
    KeyEvent k{};
    ASSERT_TRUE(keyscript_named_key(c.name, k)) << c.name;
    EXPECT_EQ(describe(k), describe(c.key)) << c.name;
    EXPECT_EQ(tokens(c.name), std::vector<std::string>{describe(c.key)}) << c.name;
  }
}

TEST(KeyScript, NamesThatAreNotKeys) {
  for (const char* name : {"f1", "Ret", "F0", "F11", "UPP", "SHIFT-", "CTRL-", "SHIFT-1", "CTRL-1",
                           "SHIFT-FOO", "CTRL-CC", "a", "SNAPX", "SHIFT_UP", "-UP"}) {
    KeyEvent k{};
    EXPECT_FALSE(keyscript_named_key(name, k)) << name;
  }
}

struct ByteCase {
  uint8_t byte;
  uint8_t scan;
};

TEST(KeyScript, KeyOfEachTypedByte) {
  const ByteCase cases[] = {
      {'1', 0x01}, {'!', 0x01}, {'9', 0x09}, {')', 0x09}, {'0', 0x0A}, {'-', 0x0B},
      {'=', 0x0B}, {'^', 0x0C}, {'\\', 0x0D}, {'|', 0x0D}, {'q', 0x10}, {'Q', 0x10},
      {'p', 0x19}, {'@', 0x1A}, {'[', 0x1B}, {'{', 0x1B}, {'a', 0x1D}, {'A', 0x1D},
      {'l', 0x25}, {';', 0x26}, {'+', 0x26}, {':', 0x27}, {'*', 0x27}, {']', 0x28},
      {'}', 0x28}, {'z', 0x29}, {'M', 0x2F}, {',', 0x30}, {'<', 0x30}, {'.', 0x31},
      {'>', 0x31}, {'/', 0x32}, {'?', 0x32}, {'_', 0x33}, {' ', 0x34}, {'\t', 0x0F},
      {'\r', 0x1C}, {0x1B, 0x00}, {0x08, 0x0E}, {0x03, 0x2B}, {0x7F, 0x40}, {0x82, 0x40},
      {0xA0, 0x40}, {0xB1, 0x40}, {0xFC, 0x40},
  };
  for (const ByteCase& c : cases) {
    KeyEvent k = key_for_byte(c.byte);
    EXPECT_EQ(k.scan, c.scan) << "byte " << int(c.byte);
    EXPECT_EQ(k.chr, c.byte);
    EXPECT_EQ(k.shift, 0);
    EXPECT_EQ(k.fkey, 0);
  }
}

TEST(KeyScript, BlanksAndCommentsSeparateTokens) {
  EXPECT_EQ(tokens("  RET\t# UP DOWN \"x\n\r\nF1#LEFT\nTAB# end"),
            (std::vector<std::string>{"1C/0D/00/0", "62/00/00/1", "0F/09/00/0"}));
  EXPECT_TRUE(tokens("# only a comment\n   \n").empty());
  EXPECT_TRUE(tokens("").empty());
}

TEST(KeyScript, TextIsOneKeyPerByte) {
  EXPECT_EQ(tokens("\"ab c\""),
            std::vector<std::string>{"1D/61/00/0 2D/62/00/0 34/20/00/0 2B/63/00/0"});
  // \" and \\ escape; # inside a text is text.
  EXPECT_EQ(tokens("\"a\\\"#\\\\\""),
            std::vector<std::string>{"1D/61/00/0 02/22/00/0 03/23/00/0 0D/5C/00/0"});
  EXPECT_EQ(tokens("\"\" RET"), (std::vector<std::string>{"", "1C/0D/00/0"}));
}

TEST(KeyScript, JapaneseTextIsShiftJis) {
  // あ 82A0h, 漢 8ABFh, half-width カ B6h.
  EXPECT_EQ(tokens(u8s(u8"\"あ漢ｶ\"")),
            std::vector<std::string>{"40/82/00/0 40/A0/00/0 40/8A/00/0 40/BF/00/0 40/B6/00/0"});
}

TEST(KeyScript, TextOfAtMostAQueueOfBytes) {
  std::string fits = "\"" + std::string(kKeyQueueSize, 'x') + "\"";
  std::string too_long = "\"" + std::string(kKeyQueueSize + 1, 'x') + "\"";
  uint32_t offset = 0;
  EXPECT_EQ(keyscript_next(fits, offset).keys.size(), size_t(kKeyQueueSize));
  offset = 0;
  EXPECT_EQ(keyscript_next(too_long, offset).kind, ScriptToken::kError);
}

TEST(KeyScript, SnapTakesTheNextTokenAsItsName) {
  EXPECT_EQ(tokens("SNAP menu-1.a_B RET SNAP\n  second"),
            (std::vector<std::string>{"SNAP:menu-1.a_B", "1C/0D/00/0", "SNAP:second"}));
}

TEST(KeyScript, OffsetIsABytePositionToGoOnFrom) {
  std::string script = "RET UP # x";
  uint32_t offset = 0;
  EXPECT_EQ(describe(keyscript_next(script, offset).keys), "1C/0D/00/0");
  EXPECT_EQ(offset, 3u);
  EXPECT_EQ(describe(keyscript_next(script, offset).keys), "3A/0B/00/25");
  EXPECT_EQ(offset, 6u);
  EXPECT_EQ(keyscript_next(script, offset).kind, ScriptToken::kEnd);
  EXPECT_EQ(offset, 6u);
  offset = 4;  // a later program starting in the middle
  EXPECT_EQ(describe(keyscript_next(script, offset).keys), "3A/0B/00/25");
  offset = 1000;
  EXPECT_EQ(keyscript_next(script, offset).kind, ScriptToken::kEnd);
}

struct ErrorCase {
  std::string script;
  const char* line;   // "line N"
  const char* names;  // what the message must quote
  const char* next;   // the token after the bad one
};

TEST(KeyScript, ErrorsNameTheTokenAndLineThenGoOn) {
  const ErrorCase cases[] = {
      {"# first line\nFOO UP", "line 2", "FOO", "3A/0B/00/25"},
      {"\n\t\nSHIFT-BAR UP", "line 3", "SHIFT-BAR", "3A/0B/00/25"},
      {"\"abc\nUP", "line 1", "\"abc", "3A/0B/00/25"},
      {"\n\"a\\qb\" UP", "line 2", "\\q", "3A/0B/00/25"},
      {u8s(u8"\"😀\" UP"), "line 1", "\"", "3A/0B/00/25"},
      {"SNAP a/b UP", "line 1", "a/b", "3A/0B/00/25"},
      {"SNAP \"x\" UP", "line 1", "\"x\"", "3A/0B/00/25"},
      {"#\n#\n#\nup UP", "line 4", "up", "3A/0B/00/25"},
  };
  for (const ErrorCase& c : cases) {
    std::vector<std::string> t = tokens(c.script);
    ASSERT_EQ(t.size(), 2u) << c.script;
    EXPECT_EQ(t[0].rfind("ERR:", 0), 0u) << c.script;
    EXPECT_NE(t[0].find(c.line), std::string::npos) << t[0];
    EXPECT_NE(t[0].find(c.names), std::string::npos) << t[0];
    EXPECT_EQ(t[1], c.next) << c.script;
  }
}

TEST(KeyScript, SnapWithoutAName) {
  std::vector<std::string> t = tokens("RET\nSNAP  # nothing after");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NE(t[1].find("line 2"), std::string::npos) << t[1];
  EXPECT_NE(t[1].find("SNAP"), std::string::npos) << t[1];
}

}  // namespace
}  // namespace pc98
