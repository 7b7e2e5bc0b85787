// The low memory of the PC-98 that the input-method code reads, the
// resident device list, and the software interrupts the programs call.
//
// Low memory 0000:0000-0000:05FF lives in the machine state: the interrupt
// vectors (4 bytes each, offset then segment) and the BIOS data area, with
// the input-method state byte at 053Dh and the keyboard ring (16 words at
// 0502h-0521h, head pointer 0524h, tail pointer 0526h, count 0528h).  One
// segment (kFarMemSegment) of further memory is kept so that tests can
// plant a driver signature there and point a vector at it; any other
// address reads as 0 and ignores writes.  On this machine no input-method
// driver is resident: the drivers' interrupts and call entries do nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace pc98 {

constexpr uint16_t kBiosFepState = 0x053D;
constexpr uint16_t kBiosKeyBuffer = 0x0502;
constexpr uint16_t kBiosKeyBufferEnd = 0x0522;
constexpr uint16_t kBiosKeyHead = 0x0524;
constexpr uint16_t kBiosKeyTail = 0x0526;
constexpr uint16_t kBiosKeyCount = 0x0528;

uint8_t mem_peekb(uint16_t seg, uint16_t off);
uint16_t mem_peekw(uint16_t seg, uint16_t off);
void mem_pokeb(uint16_t seg, uint16_t off, uint8_t v);
void mem_pokew(uint16_t seg, uint16_t off, uint16_t v);

// DOS 35h / 25h.
void dos_get_vector(int n, uint16_t& seg, uint16_t& off);
void dos_set_vector(int n, uint16_t seg, uint16_t off);

// Resident devices.  Names are compared blank-padded to 8 characters,
// case-insensitively.  Returns the slot or -1.
int lowmem_find_device(std::string_view name);
const DeviceEntry* lowmem_device(int slot);
// Tests plant a device (info word, IOCTL 4402h data).  Returns the slot or -1.
int lowmem_add_device(std::string_view name, uint16_t info, const uint8_t* data = nullptr,
                      int len = 0);
void lowmem_clear_devices();

// Takes the next key word (scan code in the high byte) from the BIOS
// keyboard ring; -1 when the ring is empty.
int lowmem_take_ring_key();

// Registers of a software interrupt or far call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false;
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t dl() const { return uint8_t(dx); }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
};

// A software interrupt.  10h (AH=1 cursor shape), 18h (keyboard BIOS 00h,
// 01h, 02h), 1Ah (printer BIOS 10h, 11h, 12h) and DCh (CL=0Ch/0Dh key
// definitions, through a buffer given as a host pointer in the call below;
// CL=E0h, E1h, EFh, F0h the AI conversion calls) act; every other
// interrupt (the input-method drivers' 46h, 48h, 6Fh, 70h and so on) does
// nothing, as no driver is resident.
void pc98_int86(int n, Regs& r);
// DCh CL=0Ch / 0Dh take a buffer; the DS:DX of DOS is a host pointer here.
void pc98_int_dc(Regs& r, uint8_t* buffer);
// A far call into a driver entry: does nothing (no driver is resident).
void pc98_far_call(uint16_t seg, uint16_t off, Regs& r);

// DOS 3300h / 3301h: Ctrl-Break checking.
int dos_get_break_check();
void dos_set_break_check(int on);

}  // namespace pc98
