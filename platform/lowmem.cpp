// Low memory, the resident device list and Ctrl-Break checking.
#include "platform/lowmem.h"

#include <cctype>
#include <cstring>
#include <string>

namespace pc98 {
namespace {

uint8_t* address(uint16_t seg, uint16_t off) {
  MachineState& m = mach_state();
  uint32_t linear = uint32_t(seg) * 16 + off;
  if (linear < uint32_t(kLowMemBytes)) return &m.lowmem[linear];
  uint32_t far_base = uint32_t(kFarMemSegment) * 16;
  if (linear >= far_base && linear < far_base + uint32_t(kFarMemBytes)) return &m.farmem[linear - far_base];
  return nullptr;
}

// The device name of a DOS name: its last component without extension,
// upper-cased and blank-padded to 8 characters.
std::string device_key(std::string_view name) {
  size_t slash = name.find_last_of("\\:");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string key;
  for (char c : name.substr(0, 8)) key += char(std::toupper(uint8_t(c)));
  key.resize(8, ' ');
  return key;
}

}  // namespace

uint8_t mem_peekb(uint16_t seg, uint16_t off) {
  uint8_t* p = address(seg, off);
  return p ? *p : 0;
}

uint16_t mem_peekw(uint16_t seg, uint16_t off) {
  return uint16_t(mem_peekb(seg, off) | (mem_peekb(seg, uint16_t(off + 1)) << 8));
}

void mem_pokeb(uint16_t seg, uint16_t off, uint8_t v) {
  if (uint8_t* p = address(seg, off)) *p = v;
}

void mem_pokew(uint16_t seg, uint16_t off, uint16_t v) {
  mem_pokeb(seg, off, uint8_t(v));
  mem_pokeb(seg, uint16_t(off + 1), uint8_t(v >> 8));
}

void dos_get_vector(int n, uint16_t& seg, uint16_t& off) {
  uint16_t base = uint16_t((n & 0xFF) * 4);
  off = mem_peekw(0, base);
  seg = mem_peekw(0, uint16_t(base + 2));
}

void dos_set_vector(int n, uint16_t seg, uint16_t off) {
  uint16_t base = uint16_t((n & 0xFF) * 4);
  mem_pokew(0, base, off);
  mem_pokew(0, uint16_t(base + 2), seg);
}

int lowmem_find_device(std::string_view name) {
  std::string key = device_key(name);
  if (key == "        ") return -1;
  MachineState& m = mach_state();
  for (int i = 0; i < kDeviceSlots; ++i) {
    const DeviceEntry& d = m.devices[i];
    if (!d.used) continue;
    if (std::memcmp(d.name, key.data(), 8) == 0) return i;
  }
  return -1;
}

const DeviceEntry* lowmem_device(int slot) {
  if (slot < 0 || slot >= kDeviceSlots) return nullptr;
  const DeviceEntry& d = mach_state().devices[slot];
  return d.used ? &d : nullptr;
}

int lowmem_add_device(std::string_view name, uint16_t info, const uint8_t* data, int len) {
  MachineState& m = mach_state();
  std::string key = device_key(name);
  for (int i = 0; i < kDeviceSlots; ++i) {
    DeviceEntry& d = m.devices[i];
    if (d.used) continue;
    std::memcpy(d.name, key.data(), 8);
    d.info = info;
    if (len < 0) len = 0;
    if (len > int(sizeof d.ioctl_data)) len = int(sizeof d.ioctl_data);
    if (data && len) std::memcpy(d.ioctl_data, data, size_t(len));
    d.ioctl_len = uint8_t(len);
    d.used = 1;
    return i;
  }
  return -1;
}

void lowmem_clear_devices() {
  MachineState& m = mach_state();
  std::memset(m.devices, 0, sizeof m.devices);
}

int lowmem_take_ring_key() {
  uint8_t count = mem_peekb(0, kBiosKeyCount);
  if (count == 0) return -1;
  uint16_t head = mem_peekw(0, kBiosKeyHead);
  if (head < kBiosKeyBuffer || head >= kBiosKeyBufferEnd) head = kBiosKeyBuffer;
  int word = mem_peekw(0, head);
  head = uint16_t(head + 2);
  if (head >= kBiosKeyBufferEnd) head = kBiosKeyBuffer;
  mem_pokew(0, kBiosKeyHead, head);
  mem_pokeb(0, kBiosKeyCount, uint8_t(count - 1));
  return word;
}

int dos_get_break_check() { return mach_state().ctrl_break_check; }
void dos_set_break_check(int on) { mach_state().ctrl_break_check = on ? 1 : 0; }

}  // namespace pc98
