// Printer output through the PC-98 printer BIOS, for NEC PC-PR201-series
// and Epson ESC/P-series (J84) printers (`PrinterType` of OLV.DEV), and the
// printing of the print spool WPRNFILE.WK.
//
// A job is prn_begin, the settings, the lines, a form feed and prn_end.  A
// byte the printer does not take (it stays busy past the retry limit, or
// reports an error) fails the job: nothing more of it is sent, prn_end
// reports it and prn_print_file returns -1.
#pragma once

#include <cstdint>

namespace olv {

// Prints a text file (the spool) with margins in columns and the line
// spacing in 1/120 inch; 0, or -1 when the file cannot be opened, the
// printer is not ready or a byte of the job could not be sent.
int prn_print_file(const char* path, int left_margin, int right_margin, int spacing);

// Starts a job; 0, or -1 when the printer is not ready.
int prn_begin();
// Ends a job; the printer's status byte, with the ready bit cleared and
// the error bit (08h) set when a byte of the job could not be sent.
int prn_end();

int prn_set_spacing(int n);
int prn_set_left_margin(int n);
int prn_set_right_margin(int n);
// One line, NUL-terminated; its LF is sent as CR LF.
int prn_print_line(const char* text);
int prn_form_feed();
// PC-PR201 character mode (K, N, H, Q, E or P), sent only when it changes.
int prn_pr201_mode(char letter);
// ESC/P kanji mode on (FS '&') or off (FS '.'), and the FS 0Fh / FS 12h pair.
int prn_escp_kanji(int on);
int prn_escp_si_mode(int on);
// A PC-98 ruled-line character as the JIS-row character the printers know.
int prn_map_rule_char(uint8_t& first, uint8_t& second);

// Raw output, also used by the graphics hard copy; 0, or -1 when the byte
// was not taken.
int prn_put_byte(uint8_t byte);
int prn_put_string(const char* text);

}  // namespace olv
