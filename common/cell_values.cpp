// The values of the cells of a sample and the extremes over the samples.
#include "common/cell_values.h"

namespace olv {

double cellv_value(const SampleRecord& record, int k, char type) {
  if (type == 'I' || type == 'i') return double(dt1_get_int(record, k));
  return double(dt1_get_real(record, k));
}

void cellv_sample_values(const SampleRecord& record, const int16_t* chosen, int count,
                         const char* types, double* x) {
  for (int j = 0; j < count; ++j) {
    const int k = chosen[j];
    x[j] = cellv_value(record, k, types[k - 1]);
  }
}

void cellv_extremes_add(double* maximum, double* minimum, const double* x, int count, bool first) {
  for (int j = 0; j < count; ++j) {
    if (first) {
      maximum[j] = x[j];
      minimum[j] = x[j];
    } else {
      if (x[j] > maximum[j]) maximum[j] = x[j];
      if (x[j] < minimum[j]) minimum[j] = x[j];
    }
  }
}

}  // namespace olv
