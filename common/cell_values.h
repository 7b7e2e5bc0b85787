// The values of the cells of a sample as the analysis passes take them,
// and the per-variable extremes kept over the samples.
#pragma once

#include <cstdint>

#include "common/datafiles.h"

namespace olv {

// Cell k of the record as a double: an integer cell for the types 'I' and
// 'i', a real cell otherwise.
double cellv_value(const SampleRecord& record, int k, char type);

// x[j] = the value of cell chosen[j] (1-based), typed by types[chosen[j] - 1],
// for j = 0 .. count - 1.
void cellv_sample_values(const SampleRecord& record, const int16_t* chosen, int count,
                         const char* types, double* x);

// The extremes of variables 0 .. count - 1 taking in the values x; the first
// sample (first true) sets them.
void cellv_extremes_add(double* maximum, double* minimum, const double* x, int count, bool first);

}  // namespace olv
