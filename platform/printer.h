// The printer BIOS of the PC-98 (interrupt 1Ah: 10h initialise, 11h send a
// byte, 12h status; status bit 0 ready, bit 1 busy).
//
// The sink is OLV_PRINTER: a device or file path (bytes appended), or
// "|program args" started with an argument vector and fed through a pipe;
// when unset, the file PRINTER.OUT in the root of drive A:.  The status
// call opens the sink when it is not open; the printer is ready while the
// sink is open.  An initialise after bytes were sent closes the sink first
// (for a pipe, waiting for the program to end, so that each job prints as
// it ends).  A failed write makes the status report not ready.  A send
// never waits forever: a busy printer is retried a bounded number of
// times, then the send returns an error status (bit 3, no bit 0).
#pragma once

#include <cstdint>

namespace pc98 {

constexpr uint8_t kPrnReady = 0x01;
constexpr uint8_t kPrnBusy = 0x02;
constexpr uint8_t kPrnError = 0x08;

uint8_t bios_prn_init();
uint8_t bios_prn_send(uint8_t byte);
uint8_t bios_prn_status();
// Closes the sink (end of program).
void prn_sink_close();

}  // namespace pc98
