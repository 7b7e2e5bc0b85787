// make_erm: builds the message file OLV.ERM from the message table.
//
//   make_erm messages.txt OLV.ERM
//
// The table holds one "number<TAB>text" a line in UTF-8; blank lines and
// lines starting with '#' are skipped.  Each text is converted to CP932 and
// written as one 53-byte record: the number as "%4d", a blank, the text
// blank-padded to 46 bytes, CR LF, the records sorted by number.  A text
// longer than 46 bytes in CP932, a text that does not convert, a bad or
// repeated number make the build fail: a record is never cut, since a cut
// could split a double-byte character.
//
// This is a host tool: its own literals are plain ASCII.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

constexpr int kTextBytes = 46;
constexpr int kMaxNumber = 9999;

// The CP932 bytes of a UTF-8 text; false when a character has no CP932 form.
bool to_cp932(const std::string& utf8, std::string& out) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == iconv_t(-1)) return false;
  std::string in = utf8;
  char* src = in.data();
  size_t src_left = in.size();
  std::string buffer(in.size() * 2 + 16, '\0');
  char* dst = buffer.data();
  size_t dst_left = buffer.size();
  size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  bool ok = r != size_t(-1) && src_left == 0;
  if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &dst_left) != size_t(-1);
  iconv_close(cd);
  if (!ok) return false;
  out.assign(buffer.data(), buffer.size() - dst_left);
  return true;
}

// The number of a table line; -1 when it is not 1 to 9999 in plain digits.
int parse_number(const std::string& digits) {
  if (digits.empty() || digits.size() > 4) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kMaxNumber ? value : -1;
}

int fail(const std::string& where, int line, const std::string& what) {
  std::cerr << where << ":" << line << ": " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_erm messages.txt OLV.ERM\n";
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) return fail(source, 0, "cannot be read");

  std::map<int, std::string> records;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return fail(source, line_number, "no tab after the number");
    int number = parse_number(line.substr(0, tab));
    if (number < 0) return fail(source, line_number, "bad message number");
    if (records.count(number)) return fail(source, line_number, "message number given twice");
    std::string text;
    if (!to_cp932(line.substr(tab + 1), text))
      return fail(source, line_number, "text has no CP932 form");
    if (text.size() > size_t(kTextBytes))
      return fail(source, line_number,
                  "text is " + std::to_string(text.size()) + " bytes in CP932, at most 46");
    for (unsigned char c : text)
      if (c < 0x20) return fail(source, line_number, "control character in the text");
    records[number] = text;
  }
  if (records.empty()) return fail(source, line_number, "no messages");

  std::string image;
  for (const auto& [number, text] : records) {
    char head[8];
    std::snprintf(head, sizeof head, "%4d ", number);
    image += head;
    image += text;
    image.append(size_t(kTextBytes) - text.size(), ' ');
    image += "\r\n";
  }

  const std::string target = argv[2];
  const std::string temporary = target + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(image.data(), std::streamsize(image.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return fail(target, 0, "cannot be written");
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return fail(target, 0, "cannot be written");
  }
  return 0;
}
