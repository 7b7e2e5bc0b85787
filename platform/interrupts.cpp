// The software interrupts the programs call: cursor shape, keyboard BIOS,
// printer BIOS and the DOS extension's key definitions.  The input-method
// drivers' interrupts and entries do nothing: no driver is resident.
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/printer.h"

namespace pc98 {

void pc98_int86(int n, Regs& r) {
  switch (n) {
    case 0x10:
      if (r.ah() == 0x01) bios_set_cursor_shape(r.cx);
      break;
    case 0x18:
      if (r.ah() == 0x00) {
        r.ax = bios_kbd_read();
      } else if (r.ah() == 0x01) {
        int w = bios_kbd_sense();
        r.bx = uint16_t((r.bx & 0x00FF) | ((w >= 0 ? 1 : 0) << 8));
        if (w >= 0) r.ax = uint16_t(w);
      } else if (r.ah() == 0x02) {
        r.set_al(bios_kbd_shift());
      }
      break;
    case 0x1A: {
      uint8_t status = 0;
      if (r.ah() == 0x10) status = bios_prn_init();
      else if (r.ah() == 0x11) status = bios_prn_send(r.al());
      else if (r.ah() == 0x12) status = bios_prn_status();
      else break;
      r.set_ah(status);
      break;
    }
    case 0xDC:
      pc98_int_dc(r, nullptr);
      break;
    default:
      break;
  }
}

void pc98_int_dc(Regs& r, uint8_t* buffer) {
  if (r.cl() == 0x0C && buffer) {
    r.carry = dos_fkey_read(r.ax, buffer) != 0;
  } else if (r.cl() == 0x0D && buffer) {
    r.carry = dos_fkey_write(r.ax, buffer) != 0;
  }
  // CL = E0h, E1h, EFh, F0h: the AI conversion's calls; no driver answers.
}

void pc98_far_call(uint16_t, uint16_t, Regs&) {}

}  // namespace pc98
