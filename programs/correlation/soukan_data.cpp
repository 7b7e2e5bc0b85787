// osoukan data pass: the samples of NAME.DT1, read in large blocks through
// one handle, once for the sums and means and once for the sums of cross
// products, with the progress line of each pass.
#include <cstdio>
#include <vector>

#include "common/console.h"
#include "common/datafiles.h"
#include "common/services.h"
#include "kit/result_screen.h"
#include "platform/dos.h"
#include "programs/correlation/soukan.h"

namespace olv {
namespace {

constexpr int kProgressRow = 23;
constexpr int kProgressColumn = 26;
constexpr int kBlockBytes = 60 * 1024;

Dt1Reader g_reader;

void show_progress(const char* what, int s, int n) {
  scr_locate(kProgressRow, kProgressColumn);
  scr_set_attribute(kAttrText);
  scr_printf("%s %d/%d", what, s, n);
}

// One pass over the records of the open NAME.DT1 from its current place:
// feed(x) with the values of the chosen variables of every sample, after
// the progress text of that sample when `progress_first`, else before it.
// 0, or -1 when a block cannot be read whole.
template <typename Feed>
int read_pass(int ndata, int nvars, int chosen_count, const char* what, bool progress_first,
              Feed feed) {
  const SoukanRun& run = corr_run();
  const int size = dt1_record_size(nvars);
  int per_block = kBlockBytes / size;
  if (per_block < 1) per_block = 1;
  std::vector<unsigned char> block(size_t(per_block) * size_t(size));
  std::vector<char> types(size_t(nvars) + 1, 'R');
  for (int k = 1; k <= nvars; ++k) types[size_t(k - 1)] = hen_label_type(k);
  SampleRecord record;
  double x[kCorrMaxVariables] = {};
  int s = 0;
  while (s < ndata) {
    const int records = ndata - s < per_block ? ndata - s : per_block;
    const int bytes = records * size;
    if (pc98::dos_read(g_reader.handle, block.data(), unsigned(bytes)) != bytes) return -1;
    for (int r = 0; r < records; ++r) {
      ++s;
      if (progress_first) show_progress(what, s, ndata);
      dt1_decode_record(block.data() + size_t(r) * size_t(size), nvars, record);
      corr_sample_values(record, run.chosen_vars, chosen_count, types.data(), x);
      if (!progress_first) show_progress(what, s, ndata);
      feed(x);
    }
  }
  return 0;
}

}  // namespace

int corr_open_data(int variables, int samples) {
  char path[kPathMax];
  path_get_analysis_file(path, "DT1");
  int message = 0;
  // The reader refuses a NAME.DT1 shorter than the samples of NAME.HEN.
  if (dt1_open_read(g_reader, path, variables, samples, message) != 0) {
    dt1_close_read(g_reader);
    return -1;
  }
  return 0;
}

void corr_close_data() {
  if (g_reader.handle >= 0) dt1_close_read(g_reader);
  g_reader = Dt1Reader{};
}

int corr_compute_means(int ndata, int nvars, int chosen_count) {
  SoukanRun& run = corr_run();
  if (g_reader.handle < 0) return -1;
  if (corr_passes_begin(run.passes, chosen_count) != kCorrOk) return -1;
  if (pc98::dos_seek(g_reader.handle, 0, pc98::kDosSeekSet) != 0) return -1;
  if (read_pass(ndata, nvars, chosen_count, "入力", true,
                [&](const double* x) { corr_first_add(run.passes, x); }) != 0)
    return -1;
  return corr_first_end(run.passes) == kCorrOk ? 0 : -1;
}

int corr_compute_matrices(int ndata, int nvars, int chosen_count) {
  SoukanRun& run = corr_run();
  if (g_reader.handle < 0 || chosen_count != run.passes.count) return -1;
  if (pc98::dos_seek(g_reader.handle, 0, pc98::kDosSeekSet) != 0) return -1;
  scr_locate(kProgressRow, kProgressColumn);
  scr_printf("%17s", "");
  if (read_pass(ndata, nvars, chosen_count, "計算", false,
                [&](const double* x) { corr_second_add(run.passes, x); }) != 0)
    return -1;
  return corr_second_end(run.passes) == kCorrOk ? 0 : -1;
}

}  // namespace olv
