// The sixel encoder of the composed screen.
#include "platform/sixel.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace pc98 {
namespace {

constexpr int kColours = 8;

// Palette index of a pixel: bit 0 blue, bit 1 red, bit 2 green.
int colour_of(const uint8_t* p) {
  return (p[2] >= 128 ? 1 : 0) | (p[0] >= 128 ? 2 : 0) | (p[1] >= 128 ? 4 : 0);
}

void put_run(std::string& out, char ch, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += ch;
  } else {
    out.append(size_t(count), ch);
  }
}

}  // namespace

std::string sixel_encode(const std::vector<uint8_t>& rgb, int width, int height) {
  std::string out = "\x1bPq\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int c = 0; c < kColours; ++c) {
    out += '#';
    out += std::to_string(c);
    out += ";2;";
    out += (c & 2) ? "100" : "0";
    out += ';';
    out += (c & 4) ? "100" : "0";
    out += ';';
    out += (c & 1) ? "100" : "0";
  }
  if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
    out += "\x1b\\";
    return out;
  }
  // bits[c][x]: the six pixels of column x of the band that have colour c.
  std::vector<uint8_t> bits[kColours];
  for (auto& b : bits) b.resize(size_t(width));
  for (int top = 0; top < height; top += 6) {
    if (top > 0) out += '-';
    int last[kColours];
    for (int c = 0; c < kColours; ++c) {
      std::fill(bits[c].begin(), bits[c].end(), uint8_t(0));
      last[c] = -1;
    }
    for (int dy = 0; dy < 6 && top + dy < height; ++dy) {
      const uint8_t* row = &rgb[size_t(top + dy) * size_t(width) * 3];
      for (int x = 0; x < width; ++x) {
        int c = colour_of(row + size_t(x) * 3);
        bits[c][size_t(x)] |= uint8_t(1 << dy);
        last[c] = std::max(last[c], x);
      }
    }
    bool first = true;
    for (int c = 0; c < kColours; ++c) {
      if (last[c] < 0) continue;
      if (!first) out += '$';
      first = false;
      out += '#';
      out += std::to_string(c);
      int x = 0;
      while (x <= last[c]) {
        uint8_t v = bits[c][size_t(x)];
        int run = 1;
        while (x + run <= last[c] && bits[c][size_t(x + run)] == v) ++run;
        put_run(out, char(0x3F + v), run);
        x += run;
      }
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace pc98
