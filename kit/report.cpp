// Pieces of the printed and filed listings: two-byte ruled characters,
// texts placed at byte columns, the fact lines of the first page and the
// writing of a whole listing through a DOS handle.
#include <string>

#include "kit/analysis_kit.h"
#include "platform/dos.h"

namespace olv {

void report_put_char(std::string& line, uint16_t code) {
  line += char(code >> 8);
  line += char(code & 0xFF);
}

void report_place(std::string& line, int column, const std::string& text) {
  if (line.size() < size_t(column) + text.size()) line.resize(size_t(column) + text.size(), ' ');
  line.replace(size_t(column), text.size(), text);
}

std::string report_fact_line(const char* label, const std::string& value, int width) {
  std::string line(size_t(width), ' ');
  report_place(line, 0, label);
  report_place(line, 20, value);
  line.resize(size_t(width), ' ');
  return line + "\r\n";
}

int report_write_all(int handle, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t chunk = bytes.size() - done < 32768 ? bytes.size() - done : 32768;
    if (pc98::dos_write(handle, bytes.data() + done, unsigned(chunk)) != int(chunk)) return -1;
    done += chunk;
  }
  return 0;
}

}  // namespace olv
