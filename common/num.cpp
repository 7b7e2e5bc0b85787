// Right-aligned decimal fields, integer powers and the small Shell sort.
#include <cstdint>
#include <string>
#include <utility>

#include "common/services.h"

namespace olv {

// The value right-aligned in a field of width; mode 1 pads with blanks,
// any other mode with zeros.  A value wider than the field widens it.
std::string num_format_right(int value, int width, int mode) {
  if (width < 0) width = 0;
  if (width == 0 && value == 0) width = 1;
  const bool negative = value < 0;
  long long magnitude = negative ? -static_cast<long long>(value) : value;

  int digits = 0;
  for (long long m = magnitude; m > 0; m /= 10) ++digits;
  if (negative) ++digits;
  if (digits >= width) width = digits;

  std::string field(size_t(width), ' ');
  bool sign_written = false;
  for (int pos = width - 1; pos >= 0; --pos) {
    const bool rightmost = pos == width - 1;
    if (magnitude > 0 || rightmost) {
      field[size_t(pos)] = char('0' + magnitude % 10);
      magnitude /= 10;
    } else if (negative) {
      if (!sign_written) {
        field[size_t(pos)] = '-';
        sign_written = true;
      }
    } else if (mode != 1) {
      field[size_t(pos)] = '0';
    }
  }
  return field;
}

// The value of a fixed-width decimal field: leading blanks skipped, a
// blank after the digits ends it; -1 for any other byte or a value above
// 32767; 0 for an empty or all-blank field.
int num_parse_field(const char* record, int offset, int length) {
  int value = 0;
  bool any_digit = false;
  for (int i = 0; i < length; ++i) {
    char c = record[offset + i];
    if (c == ' ') {
      if (any_digit) break;
      continue;
    }
    if (c < '0' || c > '9') return -1;
    any_digit = true;
    value = value * 10 + (c - '0');
    if (value > 32767) return -1;
  }
  return value;
}

// base to the power exponent in 32 bits, wrapping on overflow; 1 for an
// exponent below 1.
int32_t num_lpow(int base, int exponent) {
  const uint32_t factor = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(base)));
  uint32_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= factor;
  return static_cast<int32_t>(result);
}

// Sorts array[1..n] ascending (array[0] is not used).
int num_sort_ascending(int16_t* array, int n) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i <= n; ++i) {
      for (int j = i - gap; j > 0; j -= gap) {
        if (array[j + gap] >= array[j]) break;
        std::swap(array[j], array[j + gap]);
      }
    }
  }
  return 0;
}

}  // namespace olv
