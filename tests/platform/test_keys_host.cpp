// Host terminal input: escape sequences, control bytes and UTF-8 text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/hostkeys.h"

namespace pc98 {
namespace {

// "scan/chr/shift/fkey" in hex, space separated.
std::string describe(const std::vector<KeyEvent>& keys) {
  // The first three fields print as two-digit hex but fkey prints in decimal, so a trailing /25 is
  // twenty-five. No keys gives "", which is how the tables spell "nothing decoded".
  std::string s;
  for (const KeyEvent& k : keys) {
    char buf[32];
    // The separator goes in only once s holds a key, so two events read "40/82/00/0 40/A0/00/0"
    // with no space at either end.
    std::snprintf(buf, sizeof buf, "%s%02X/%02X/%02X/%d", s.empty() ? "" : " ", k.scan, k.chr,
                  k.shift, k.fkey);
    s += buf;
  }
  return s;
}

// In C++20 a u8 literal is made of char8_t, which std::string does not accept, hence the cast. The
// copy stops at the first zero byte.
std::string u8s(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

// Decodes all of bytes in one call.
std::string decode(const std::string& bytes, bool final, size_t* used = nullptr) {
  // The vector is new on each call, so the result shows this call's keys alone; a test that spans
  // two calls has to hold its own vector.
  std::vector<KeyEvent> out;
  size_t n = hostkey_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final, out);
  if (used) *used = n;
  return describe(out);
}

// The keys field is compared as text with what describe() returns, so its spacing and digit case
// must match exactly.
struct HostCase {
  std::string bytes;
  const char* keys;
};

// The keys worked out from the PC-98 key table by hand.
const HostCase kCases[] = {
    {"\x1b[A", "3A/0B/00/25"},
    {"\x1b[B", "3D/0A/00/28"},
    {"\x1b[C", "3C/0C/00/27"},
    {"\x1b[D", "3B/08/00/26"},
    {"\x1bOA", "3A/0B/00/25"},
    {"\x1bOB", "3D/0A/00/28"},
    {"\x1bOC", "3C/0C/00/27"},
    {"\x1bOD", "3B/08/00/26"},
    {"\x1b[H", "3E/1E/00/29"},
    {"\x1bOH", "3E/1E/00/29"},
    {"\x1b[1~", "3E/1E/00/29"},
    {"\x1b[7~", "3E/1E/00/29"},
    {"\x1b[2~", "38/00/00/23"},
    {"\x1b[3~", "39/00/00/24"},
    {"\x1b[5~", "37/00/00/22"},
    {"\x1b[6~", "36/00/00/21"},
    {"\x1bOP", "62/00/00/1"},
    {"\x1bOQ", "63/00/00/2"},
    {"\x1bOR", "64/00/00/3"},
    {"\x1bOS", "65/00/00/4"},
    {"\x1b[11~", "62/00/00/1"},
    {"\x1b[12~", "63/00/00/2"},
    {"\x1b[13~", "64/00/00/3"},
    {"\x1b[14~", "65/00/00/4"},
    {"\x1b[15~", "66/00/00/5"},
    {"\x1b[17~", "67/00/00/6"},
    {"\x1b[18~", "68/00/00/7"},
    {"\x1b[19~", "69/00/00/8"},
    {"\x1b[20~", "6A/00/00/9"},
    {"\x1b[21~", "6B/00/00/10"},
    {"\x1b[[A", "62/00/00/1"},
    {"\x1b[[B", "63/00/00/2"},
    {"\x1b[[C", "64/00/00/3"},
    {"\x1b[[D", "65/00/00/4"},
    {"\x1b[[E", "66/00/00/5"},
    {"\x1b[1;2A", "3A/0B/01/25"},
    {"\x1b[1;2B", "3D/0A/01/28"},
    {"\x1b[1;5D", "3B/08/10/26"},
    {"\x1b[1;6C", "3C/0C/11/27"},
    {"\x1b[1;3A", "3A/0B/00/25"},     // alt: no PC-98 key, the arrow stays
    {"\x1b[1;2H", "3E/1E/01/31"},     // SHIFT+HOME/CLR is a key of its own
    {"\x1b[1;2P", "62/00/01/11"},
    {"\x1bO2Q", "63/00/01/12"},
    {"\x1b[15;2~", "66/00/01/15"},
    {"\x1b[21;2~", "6B/00/01/20"},
    {"\x1b[3;5~", "39/00/10/24"},
    {"\x1b[6;2~", "36/00/01/21"},
    {"\x7f", "0E/08/00/0"},
    {"\x08", "0E/08/00/0"},
    {"\r", "1C/0D/00/0"},
    {"\n", "1C/0D/00/0"},
    {"\t", "0F/09/00/0"},
    {"\x03", "2B/03/10/0"},
    {"\x01", "1D/01/10/0"},
    {"\x1a", "29/1A/10/0"},
    {"a", "1D/61/00/0"},
    {"Z", "29/5A/00/0"},
    {" ", "34/20/00/0"},
    {"?", "32/3F/00/0"},
    {u8s(u8"あ"), "40/82/00/0 40/A0/00/0"},
    {u8s(u8"漢字"), "40/8A/00/0 40/BF/00/0 40/8E/00/0 40/9A/00/0"},
    {u8s(u8"ｶ"), "40/B6/00/0"},
    {u8s(u8"😀"), ""},                // CP932 has no such character
    {"\x1b\x1b[A", "00/1B/00/0 3A/0B/00/25"},
    {"\x1b\r", "00/1B/00/0 1C/0D/00/0"},
    // Sequences of no PC-98 key, and Alt+key, give nothing.
    {"\x1b[F", ""},
    {"\x1b[4~", ""},
    {"\x1b[99~", ""},
    {"\x1b[2A", ""},
    {"\x1b[?1;2c", ""},
    {"\x1b[200~", ""},
    {"\x1b[1 q", ""},
    {"\x1b[[Z", ""},
    {"\x1bOM", ""},
    {"\x1bx", ""},
    {"\x1b[Z", ""},
};

TEST(HostKeys, EachSequenceInOneCall) {
  for (const HostCase& c : kCases) {
    size_t used = 0;
    // Passing false for final checks that a finished sequence is recognised without being told
    // that input has ended. substr(1) keeps a leading ESC out of the failure message; a one-byte
    // case gets an empty label.
    EXPECT_EQ(decode(c.bytes, false, &used), c.keys) << c.bytes.substr(1);
    // Sequences that give no key must be consumed too, or they would stay in front of later input.
    EXPECT_EQ(used, c.bytes.size()) << c.bytes.substr(1);
  }
}

// Tries every cut that leaves bytes on both sides, so one-byte cases run no inner loop.
TEST(HostKeys, SequencesSplitAcrossReads) {
  for (const HostCase& c : kCases) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      // Both calls append to this one vector, so the keys match the table wherever the cut fell.
      std::vector<KeyEvent> out;
      std::string first = c.bytes.substr(0, cut);
      size_t used = hostkey_decode(reinterpret_cast<const uint8_t*>(first.data()), first.size(),
                                   false, out);
      // The caller carries over what the first call did not use. With ESC, CR cut after one byte,
      // the first call uses 0 and the second sees both bytes again.
      std::string rest = first.substr(used) + c.bytes.substr(cut);
      size_t used2 = hostkey_decode(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(),
                                    false, out);
      EXPECT_EQ(describe(out), c.keys) << "cut " << cut << " of " << c.bytes.substr(1);
      EXPECT_EQ(used2, rest.size());
    }
  }
}

TEST(HostKeys, IncompleteSequenceWaitsUnlessFinal) {
  // Starts at a value no check expects, so the 0 below must come from the decoder.
  size_t used = 99;
  // A lone ESC may be the key or the start of a sequence: it is held back while more input can
  // come, and becomes the ESC key once final is true.
  EXPECT_EQ(decode("\x1b", false, &used), "");
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(decode("\x1b", true, &used), "00/1B/00/0");
  EXPECT_EQ(used, 1u);
  // Only the finished "a" is used; the four bytes of the open sequence stay for the next call.
  EXPECT_EQ(decode("a\x1b[1;", false, &used), "1D/61/00/0");
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(decode("a\x1b[1;", true, &used), "1D/61/00/0");  // dropped
  EXPECT_EQ(used, 5u);
  EXPECT_EQ(decode("\x1bO", true, &used), "");
  EXPECT_EQ(used, 2u);
  // The character takes three bytes, E3 81 82, and two are here: they wait behind the "b", and are
  // used without a key when final.
  EXPECT_EQ(decode("b\xe3\x81", false, &used), "2D/62/00/0");  // あ cut short
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(decode("b\xe3\x81", true, &used), "2D/62/00/0");
  EXPECT_EQ(used, 3u);
  // Parameters without end are noise, not the start of a key.
  EXPECT_EQ(decode("\x1b[" + std::string(40, '1'), false, &used), "");
  // ESC, [ and 40 digits make 42 bytes, all used although final is false; waiting here would hold
  // up the input behind them.
  EXPECT_EQ(used, 42u);
}

// Junk must end where it ends: the "a" after it still has to come out as a key.
TEST(HostKeys, GarbageThenAKey) {
  // "\xff" and "a" are separate literals because a hex escape would otherwise take the a as
  // another digit.
  const HostCase cases[] = {
      {"\x1b[99~a", "1D/61/00/0"},
      {"\x1b[Fa", "1D/61/00/0"},
      {"\x1bxa", "1D/61/00/0"},
      {"\x1b[?25ha", "1D/61/00/0"},
      {"\xff" "a", "1D/61/00/0"},
      {"\xe3(a", "08/28/00/0 1D/61/00/0"},   // a lead byte without its trail
      {"\x1b[1\ra", "1C/0D/00/0 1D/61/00/0"},  // a control byte breaks a sequence off
      {"\x1b[" + std::string(40, '1') + "~a", "1D/61/00/0"},
  };
  for (const HostCase& c : cases) {
    size_t used = 0;
    EXPECT_EQ(decode(c.bytes, false, &used), c.keys) << c.bytes.substr(1);
    EXPECT_EQ(used, c.bytes.size());
  }
}

}  // namespace
}  // namespace pc98
