// The two passes of the basic statistics: sums and extremes, then the
// central moments about the mean, all in double.
#include "programs/basic_statistics/kihon_compute.h"

#include <cmath>
#include <cstdint>

#include "common/cell_values.h"
#include "common/datafiles.h"

namespace olv {

namespace {

constexpr double kMeanNearZero = 1e-06;

}  // namespace

int basic_check_samples(int n) { return n < 1 ? kBasicNoSample : kBasicOk; }

double basic_cell_value(const SampleRecord& record, int k, char type) {
  return cellv_value(record, k, type);
}

void basic_sample_values(const SampleRecord& record, const int16_t* chosen, int count,
                         const char* types, double* x) {
  cellv_sample_values(record, chosen, count, types, x);
}

int basic_passes_begin(BasicStatPasses& passes, int count) {
  passes = BasicStatPasses{};
  if (count < 1 || count > kBasicMaxVariables) return kBasicBadCount;
  passes.count = count;
  return kBasicOk;
}

void basic_first_add(BasicStatPasses& passes, const double* x) {
  for (int j = 0; j < passes.count; ++j) passes.sum[j] += x[j];
  cellv_extremes_add(passes.maximum, passes.minimum, x, passes.count, passes.samples == 0);
  ++passes.samples;
}

int basic_first_end(BasicStatPasses& passes) {
  if (basic_check_samples(passes.samples) != kBasicOk) return kBasicNoSample;
  for (int j = 0; j < passes.count; ++j) passes.mean[j] = passes.sum[j] / passes.samples;
  passes.means_ready = true;
  return kBasicOk;
}

void basic_second_add(BasicStatPasses& passes, const double* x) {
  if (!passes.means_ready) return;
  for (int j = 0; j < passes.count; ++j) {
    const double d = x[j] - passes.mean[j];
    passes.s2[j] += std::pow(d, 2.0);
    passes.s3[j] += std::pow(d, 3.0);
    passes.s4[j] += std::pow(d, 4.0);
  }
}

// Moments with divisor n; skewness m3 / m2^(3/2) and excess kurtosis
// m4 / m2^2 - 3 (the moment coefficients g1 and g2).
int basic_second_end(const BasicStatPasses& passes, BasicStatRecord* records) {
  if (!passes.means_ready || passes.samples < 1) return kBasicNoSample;
  const double n = passes.samples;
  for (int j = 0; j < passes.count; ++j) {
    BasicStatRecord& r = records[j];
    r = BasicStatRecord{};
    r.sum = passes.sum[j];
    r.maximum = passes.maximum[j];
    r.minimum = passes.minimum[j];
    r.mean = passes.mean[j];
    // All values equal: no spread, whatever the rounding of the mean left.
    if (passes.maximum[j] == passes.minimum[j]) continue;
    const double m2 = passes.s2[j] / n;
    const double m3 = passes.s3[j] / n;
    const double m4 = passes.s4[j] / n;
    r.variance = m2;
    r.standard_deviation = std::sqrt(m2);
    r.skewness = m3 / std::pow(m2, 1.5);
    r.kurtosis = m4 / std::pow(m2, 2.0) - 3.0;
    r.coefficient_of_variation =
        std::fabs(r.mean) >= kMeanNearZero ? r.standard_deviation / r.mean : 0.0;
  }
  return kBasicOk;
}

}  // namespace olv
