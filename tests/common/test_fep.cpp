// Input-method detection and switching against the machine's low memory,
// vectors and device list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/services.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "tests/support/screen_test.h"

namespace {

// Plants driver signatures, interrupt vectors and devices in the simulated machine's low memory,
// then checks which input method is detected and how it is switched. Switching shows in three
// places that the tests read or set: the state byte, the BIOS key ring and the return value.
// Detection must come before switching, and its result is remembered in the library, not in the
// machine. Both therefore have to be reset before another driver is planted.
constexpr uint16_t kSeg = pc98::kFarMemSegment;

// Points vector n at kSeg:off.
void vector_to(int n, uint16_t off) { pc98::dos_set_vector(n, kSeg, off); }

// The terminator is not written, so bytes planted earlier behind the text stay in place.
void plant(uint16_t off, const char* text) {
  for (size_t i = 0; text[i] != '\0'; ++i) pc98::mem_pokeb(kSeg, uint16_t(off + i), uint8_t(text[i]));
}

// Bit 15 of the attribute word marks a character device in DOS. The default has it set; the "not a
// device" row passes 0x0040 without it, and the name is then ignored.
void device(const char* name, uint16_t info = 0x80C0) {
  ASSERT_GE(pc98::lowmem_add_device(name, info), 0) << name;
}

// The tests use 0 for off and 2 for on.
uint8_t state_byte() { return pc98::mem_peekb(0, pc98::kBiosFepState); }
void set_state_byte(uint8_t v) { pc98::mem_pokeb(0, pc98::kBiosFepState, v); }
// The ring holds 16 words of two bytes, so i runs from 0 to 15.
uint16_t ring_word(int i) { return pc98::mem_peekw(0, uint16_t(pc98::kBiosKeyBuffer + 2 * i)); }
uint16_t ring_tail() { return pc98::mem_peekw(0, pc98::kBiosKeyTail); }

class FepTest : public ::testing::Test {
 protected:
  // Starting the machine does not replace fep_reset: the detected kind is held by the library and
  // would survive into the next test.
  void SetUp() override {
    olvtest::start("");
    olv::fep_reset();
    olv::env_reset();
  }
  void TearDown() override { olv::fep_reset(); }
};

TEST_F(FepTest, NoDriverIsKindZeroAndSwitchesNothing) {
  // The whole low memory is compared, so with no driver present even a stray write to the key ring
  // or the state byte would be noticed.
  const std::vector<uint8_t> before(pc98::mach_state().lowmem,
                                    pc98::mach_state().lowmem + pc98::kLowMemBytes);
  EXPECT_EQ(olv::fep_init(), 0);
  EXPECT_EQ(olv::fep_on(), 0);
  EXPECT_EQ(olv::fep_off(), 0);
  EXPECT_EQ(olv::fep_term(), 0);
  const std::vector<uint8_t> after(pc98::mach_state().lowmem,
                                   pc98::mach_state().lowmem + pc98::kLowMemBytes);
  EXPECT_EQ(before, after);
}

TEST_F(FepTest, SwitchesDoNothingBeforeDetection) {
  // The setting off: detection never runs, so a planted driver stays unused.
  vector_to(0x70, 0);
  plant(0x12, "MTTK86");
  set_state_byte(2);
  // Without fep_init or fep_detect the kind is still 0, so both switches return 0 and leave the
  // ring empty, even though the state byte says on.
  EXPECT_EQ(olv::fep_off(), 0);
  EXPECT_EQ(olv::fep_on(), 0);
  EXPECT_EQ(olv::fep_kind(), 0);
  EXPECT_EQ(ring_tail(), pc98::kBiosKeyBuffer);
  EXPECT_EQ(ring_word(0), 0);
}

// The plant member is a plain function pointer, so the lambdas in the table cannot capture
// anything; each row must set up all it needs.
struct Planting {
  const char* what;
  void (*plant)();
  int kind;
};

// Several rows pin the order of the probes. "MTTK86" also begins with "MTTK", so the longer
// signature has to win: 7, not 8. With AS$VJE and an MTTK-type signature both present, the
// signature wins, unless an FPLD$10 device is there as well, in which case the VJE device does.
// That device also changes plain MTTK from 8 to 7.
const Planting kPlantings[] = {
    {"MTTK86", [] { vector_to(0x70, 0); plant(0x12, "MTTK86"); }, 7},
    {"MTTK", [] { vector_to(0x70, 0); plant(0x12, "MTTK"); }, 8},
    {"ERGOA", [] { vector_to(0x70, 0); plant(0x28, "ERGOA"); }, 11},
    {"ERGO", [] { vector_to(0x70, 0); plant(0x28, "ERGO"); }, 12},
    {"WX", [] { vector_to(0x70, 0); plant(0x22, "WX      "); }, 13},
    {"WX2", [] { vector_to(0x70, 0); plant(0x22, "WX2     "); }, 14},
    {"DFJ", [] { vector_to(0x6F, 0); plant(0x02, "DFJ"); }, 18},
    {"JJ1", [] { vector_to(0x70, 0); plant(0x0A, "JJ1_V"); }, 16},
    {"ATOK relative", [] { vector_to(0x6F, 0x100); plant(0x103, "ATOK5020"); }, 5},
    {"ATOK absolute", [] { vector_to(0x6F, 0x100); plant(0x1D, "ATOK5020"); }, 5},
    {"KTN", [] { vector_to(0x4B, 0); plant(0x0B, "KTN"); }, 9},
    {"VJE device", [] { device("AS$VJE"); }, 4},
    {"ATOK device", [] { device("ATOKF%%%"); }, 5},
    {"REX device", [] { device("#MGR#REX"); }, 15},
    {"AI device", [] { device("$AIC#NEC"); }, 17},
    {"AI device 2", [] { device("$ATC#NEC"); }, 17},
    {"ATOK7", [] { vector_to(0x6F, 0x200); plant(0x230, "ATOK7"); }, 6},
    {"console chain 48-4A",
     [] { vector_to(0x48, 0); vector_to(0x49, 0); vector_to(0x4A, 0); plant(0x0A, "CON     "); },
     9},
    {"console chain C0 C3", [] { vector_to(0xC0, 0); vector_to(0xC3, 0); plant(0x0A, "CON     "); },
     21},
    {"console chain 48 49 only",
     [] {
       vector_to(0x48, 0);
       vector_to(0x49, 0);
       pc98::dos_set_vector(0x4A, 0, 0);
       plant(0x0A, "CON     ");
     },
     0},
    {"not a device", [] { device("AS$VJE", 0x0040); }, 0},
    {"FPLD first: VJE before the signature",
     [] { device("FPLD$10"); device("AS$VJE"); vector_to(0x70, 0); plant(0x12, "MTTK"); }, 4},
    {"FPLD with MTTK", [] { device("FPLD$10"); vector_to(0x70, 0); plant(0x12, "MTTK"); }, 7},
    {"FPLD with AI", [] { device("FPLD$10"); device("$AID#NEC"); }, 17},
    {"signatures before devices",
     [] { device("AS$VJE"); vector_to(0x70, 0); plant(0x12, "MTTK86"); }, 7},
    {"MS-KANJI without an answering driver",
     [] {
       const uint8_t entry[4] = {0x00, 0x01, 0x00, 0x20};
       ASSERT_GE(pc98::lowmem_add_device("MS$KANJI", 0x80C0, entry, 4), 0);
     },
     0},
};

TEST_F(FepTest, DetectsInTheOrderOfTheProbes) {
  for (const Planting& p : kPlantings) {
    // Both resets are needed for each row: the first clears what the previous row planted, the
    // second makes detection run again instead of returning the remembered kind.
    olvtest::start("");
    olv::fep_reset();
    p.plant();
    EXPECT_EQ(olv::fep_detect(), p.kind) << p.what;
    EXPECT_EQ(olv::fep_kind(), p.kind) << p.what;
  }
}

TEST_F(FepTest, DetectionRunsOnce) {
  vector_to(0x70, 0);
  plant(0x12, "MTTK");
  EXPECT_EQ(olv::fep_detect(), 8);
  // A fresh detection would now give 7, so the 8 below proves that the stored result is used.
  plant(0x12, "MTTK86");  // a later change is not looked at again
  EXPECT_EQ(olv::fep_detect(), 8);
}

TEST_F(FepTest, ToggleKeyLoopPushesCtrlXferAndEnds) {
  vector_to(0x70, 0);
  plant(0x12, "MTTK86");
  ASSERT_EQ(olv::fep_init(), 7);  // state byte 0: already off, nothing pushed
  EXPECT_EQ(ring_word(0), 0);
  EXPECT_EQ(ring_tail(), pc98::kBiosKeyBuffer);

  // No driver follows the key, so the state never changes: the loop still ends.
  EXPECT_EQ(olv::fep_on(), 0);
  // The pushed key stays readable in the first slot although the state byte never moved. The wait
  // for a change must therefore have a limit, or this call would not return.
  EXPECT_EQ(ring_word(0), 0xB500);
  EXPECT_EQ(state_byte(), 0);
}

TEST_F(FepTest, ToggleKeyOnlyWhenTheStateDiffers) {
  vector_to(0x6F, 0);
  plant(0x02, "DFJ");
  set_state_byte(2);  // on
  ASSERT_EQ(olv::fep_detect(), 18);
  EXPECT_EQ(olv::fep_on(), 1);  // on already: no key
  EXPECT_EQ(ring_word(0), 0);
  // Both calls return 1, the state found on entry, and not whether the switch worked. Only the
  // request that differs from that state pushes the key.
  EXPECT_EQ(olv::fep_off(), 1);
  EXPECT_EQ(ring_word(0), 0xB500);
}

TEST_F(FepTest, TermPutsBackTheStartState) {
  vector_to(0x70, 0);
  plant(0x12, "MTTK86");
  set_state_byte(2);
  ASSERT_EQ(olv::fep_init(), 7);  // was on: the off switch pushes the key
  EXPECT_EQ(ring_word(0), 0xB500);

  // fep_init has already pushed the same key word. Clearing the ring makes sure that a word found
  // later comes from fep_term.
  for (int i = 0; i < 16; ++i) pc98::mem_pokew(0, uint16_t(pc98::kBiosKeyBuffer + 2 * i), 0);
  set_state_byte(0);  // as if the driver had followed
  olv::fep_term();
  bool pushed = false;
  // The whole ring is searched because the earlier push may have moved the write position on from
  // the first slot.
  for (int i = 0; i < 16; ++i) pushed = pushed || ring_word(i) == 0xB500;
  EXPECT_TRUE(pushed);  // switching back on
}

TEST_F(FepTest, TypedAheadKeysAreDiscardedAroundTheToggle) {
  vector_to(0x70, 0);
  plant(0x12, "MTTK86");
  ASSERT_EQ(olv::fep_detect(), 7);
  pc98::kbd_push_key(pc98::KeyEvent{0x1E, 'a', 0, 0});
  pc98::kbd_push_key(pc98::KeyEvent{0x30, 'b', 0, 0});
  olv::fep_on();
  // The ring must be empty of the typed keys and of the toggle key itself, so a caller that reads
  // next gets neither.
  EXPECT_FALSE(pc98::kbd_key_waiting());
}

TEST_F(FepTest, ConsoleChainIsReportedButNeverSwitched) {
  vector_to(0xC0, 0);
  vector_to(0xC3, 0);
  plant(0x0A, "CON     ");
  // With the state byte on, fep_off would have a reason to act, so the untouched ring shows that
  // this kind is left alone.
  set_state_byte(2);
  EXPECT_EQ(olv::fep_init(), 21);
  EXPECT_EQ(olv::fep_off(), 0);
  EXPECT_EQ(olv::fep_on(), 0);
  EXPECT_EQ(ring_word(0), 0);
  EXPECT_EQ(ring_tail(), pc98::kBiosKeyBuffer);
}

TEST_F(FepTest, AiConversionComparesTheStateByte) {
  device("$AID#NEC");
  set_state_byte(2);
  EXPECT_EQ(olv::fep_init(), 17);
  // Both requests match the state byte set before them, on with 2 and off with 0, and the return
  // value reports that earlier state.
  EXPECT_EQ(olv::fep_set_state(1), 1);  // the state before: on
  set_state_byte(0);
  EXPECT_EQ(olv::fep_set_state(0), 0);
  EXPECT_EQ(ring_word(0), 0);  // switched by interrupt, never by key
}

}  // namespace
