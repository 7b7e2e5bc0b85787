// The message file OLV.ERM as the build delivers it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Checks the built OLV.ERM record by record, then runs the converter make_erm on small tables to
// see what it accepts. A record is 53 bytes: 4 for the number, a blank, 46 of CP932 text and a
// two-byte line end, so offsets follow by multiplication. The file tests share read_erm, while the
// converter tests go through convert, which works in a temporary directory of its own.
constexpr size_t kRecord = 53;

// A file that cannot be opened gives an empty string, which the first test reports as not built.
std::string read_erm() {
  std::ifstream in(std::string(OLV_BINARY_DIR) + "/OLV.ERM", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Trail bytes overlap the ASCII letters, so a byte can be classified only by scanning from the
// start of the text.
bool is_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool is_single(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

// Whether a text is a whole sequence of CP932 characters.
bool valid_cp932(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (is_single(c)) continue;
    // The length is tested before the next byte is read, so a text that ends in a lone lead byte
    // is rejected without reading past it.
    if (!is_lead(c) || i + 1 >= text.size() || !is_trail(static_cast<unsigned char>(text[i + 1])))
      return false;
    // Skips the trail byte; together with the loop's own step a double-byte character advances by
    // two.
    ++i;
  }
  return true;
}

// Number to text (trailing blanks removed) of every record.
std::map<int, std::string> records(const std::string& file) {
  std::map<int, std::string> out;
  for (size_t at = 0; at + kRecord <= file.size(); at += kRecord) {
    std::string text = file.substr(at + 5, 46);
    // For a text of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out[std::stoi(file.substr(at, 4))] = text;
  }
  return out;
}

TEST(ErmFile, EveryLineIsOneRecord) {
  std::string file = read_erm();
  ASSERT_FALSE(file.empty()) << "OLV.ERM is not built";
  ASSERT_EQ(file.size() % kRecord, 0u);
  int previous = 0;
  for (size_t at = 0; at < file.size(); at += kRecord) {
    std::string head = file.substr(at, 4);
    SCOPED_TRACE(head);
    ASSERT_EQ(head.find_first_not_of(' '), head.find_first_of("0123456789"));
    ASSERT_EQ(head.find_first_not_of(" 0123456789"), std::string::npos);
    int number = std::stoi(head);
    char formatted[8];
    // Formatting the number again catches heads that parse but are misaligned or zero-filled, such
    // as "3   " or "0003" instead of "   3".
    std::snprintf(formatted, sizeof formatted, "%4d", number);
    EXPECT_EQ(head, formatted);
    // Since previous starts at 0, this also demands that the first number be at least 1.
    EXPECT_GT(number, previous);  // ascending and unique
    previous = number;
    EXPECT_EQ(file[at + 4], ' ');
    EXPECT_EQ(file.substr(at + 51, 2), "\r\n");
    EXPECT_TRUE(valid_cp932(file.substr(at + 5, 46)));
  }
}

TEST(ErmFile, HoldsTheMessagesOfEveryGroup) {
  std::map<int, std::string> texts = records(read_erm());
  EXPECT_EQ(texts[1], "正しく指示をして下さい");
  EXPECT_EQ(texts[2], "ファイルオープンができません");
  EXPECT_EQ(texts[14], "変数を設定していません");
  EXPECT_EQ(texts[24], "デバイス・ファイルを保存することができません。");  // all 46 bytes
  EXPECT_EQ(texts[30], "実行ファイルがありません");
  EXPECT_EQ(texts[33], "フロッピーディスクをセットしていません");
  for (int n : {3, 9, 10, 11, 21, 31, 43, 46, 47, 101, 115, 201, 218, 301, 316, 318, 501, 528,
                601, 611, 752})
    EXPECT_FALSE(texts[n].empty()) << n;
}

// Runs the build's converter on a table; its exit status and the output.
struct Conversion {
  int status;
  std::string output;
};

Conversion convert(const std::string& table) {
  char dir[] = "/tmp/olv-erm-XXXXXX";
  if (!mkdtemp(dir)) return {-1, ""};
  std::string source = std::string(dir) + "/messages.txt";
  std::string target = std::string(dir) + "/OLV.ERM";
  // The temporary stream is closed at the end of this statement, so the table is completely on
  // disk before the converter starts.
  std::ofstream(source, std::ios::binary) << table;
  std::string command = std::string(OLV_BINARY_DIR) + "/resources/make_erm " + source + " " +
                        target + " 2>/dev/null";
  int status = std::system(command.c_str());
  std::ifstream in(target, std::ios::binary);
  std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(source.c_str());
  std::remove(target.c_str());
  // rmdir removes empty directories only, so both files have to go first.
  rmdir(dir);
  return {status, output};
}

TEST(ErmConverter, SortsPadsAndSkipsComments) {
  // "Ｂ" in UTF-8 becomes 82h 61h.
  Conversion c = convert("# comment\n20\t\xEF\xBC\xA2\n\n3\tabc\n");
  ASSERT_EQ(c.status, 0);
  // Numeric order puts 3 before 20, where text order would not. Padding counts CP932 bytes: 3 + 43
  // and 2 + 44 both give 46.
  EXPECT_EQ(c.output, "   3 abc" + std::string(43, ' ') + "\r\n" +
                          "  20 \x82\x61" + std::string(44, ' ') + "\r\n");
}

TEST(ErmConverter, RefusesBadTables) {
  // The table is UTF-8 (this file's literals are CP932): 23 times "あ",
  // 46 bytes in CP932.
  std::string fits;
  // Each character takes 3 bytes in UTF-8 and 2 in CP932. The accepted text is thus 69 bytes in
  // the table, which shows that the limit of 46 applies after conversion.
  for (int i = 0; i < 23; ++i) fits += "\xE3\x81\x82";
  EXPECT_EQ(convert("5\t" + fits + "\n").status, 0);
  EXPECT_NE(convert("5\t" + fits + "a\n").status, 0);    // 47 bytes: never cut
  EXPECT_NE(convert("5\tone\n5\ttwo\n").status, 0);   // a number twice
  EXPECT_NE(convert("0\tzero\n").status, 0);
  // Five digits do not fit the four-column number field of a record.
  EXPECT_NE(convert("12345\tlong\n").status, 0);
  EXPECT_NE(convert("7 no tab\n").status, 0);
  EXPECT_NE(convert("8\t\xE2\x82\xAC\n").status, 0);  // the euro sign has no CP932 form
}

}  // namespace
