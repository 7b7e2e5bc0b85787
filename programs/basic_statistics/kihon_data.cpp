// okihon data pass: the samples of NAME.DT1 read in large blocks, once for
// the sums and extremes and once for the moments about the means, with the
// progress line of each pass.
#include <cstdio>
#include <vector>

#include "common/console.h"
#include "common/datafiles.h"
#include "common/services.h"
#include "kit/result_screen.h"
#include "platform/dos.h"
#include "programs/basic_statistics/kihon.h"

namespace olv {
namespace {

constexpr int kProgressRow = 23;
constexpr int kProgressColumn = 26;
constexpr int kBlockBytes = 60 * 1024;

void show_progress(const char* what, int s, int n) {
  scr_locate(kProgressRow, kProgressColumn);
  scr_set_attribute(kAttrText);
  scr_printf("%s %d/%d", what, s, n);
}

void clear_progress() {
  scr_locate(kProgressRow, kProgressColumn);
  scr_printf("%17s", "");
}

// One pass over every record: feed(values) per sample.  0, or -1 when a
// block cannot be read whole.
template <typename Feed>
int read_pass(int handle, int samples, int variables, const char* what, const int16_t* chosen,
              int count, const char* types, Feed feed) {
  if (pc98::dos_seek(handle, 0, pc98::kDosSeekSet) != 0) return -1;
  const int size = dt1_record_size(variables);
  int per_block = kBlockBytes / size;
  if (per_block < 1) per_block = 1;
  std::vector<unsigned char> block(size_t(per_block) * size_t(size));
  SampleRecord record;
  double x[kBasicMaxVariables] = {};
  int s = 0;
  while (s < samples) {
    const int records = samples - s < per_block ? samples - s : per_block;
    const int bytes = records * size;
    if (pc98::dos_read(handle, block.data(), unsigned(bytes)) != bytes) return -1;
    for (int r = 0; r < records; ++r) {
      ++s;
      show_progress(what, s, samples);
      dt1_decode_record(block.data() + size_t(r) * size_t(size), variables, record);
      basic_sample_values(record, chosen, count, types, x);
      feed(x);
    }
  }
  clear_progress();
  return 0;
}

}  // namespace

int basic_compute(int samples, int variables, int count) {
  BasicRun& run = basic_run();
  char path[kPathMax];
  path_get_analysis_file(path, "DT1");
  Dt1Reader reader;
  int message = 0;
  // The reader refuses a NAME.DT1 shorter than the samples of NAME.HEN.
  if (dt1_open_read(reader, path, variables, samples, message) != 0 || reader.handle < 0) {
    dt1_close_read(reader);
    msg_show_error(2);
    return -1;
  }
  std::vector<char> types(size_t(variables) + 1, 'R');
  for (int k = 1; k <= variables; ++k) types[size_t(k - 1)] = hen_label_type(k);

  BasicStatPasses passes;
  int result = basic_passes_begin(passes, count);
  if (result == kBasicOk)
    result = read_pass(reader.handle, samples, variables, "入力", run.chosen, count, types.data(),
                       [&](const double* x) { basic_first_add(passes, x); });
  if (result == kBasicOk) result = basic_first_end(passes);
  if (result == kBasicOk)
    result = read_pass(reader.handle, samples, variables, "計算", run.chosen, count, types.data(),
                       [&](const double* x) { basic_second_add(passes, x); });
  if (result == kBasicOk) result = basic_second_end(passes, run.records);
  dt1_close_read(reader);
  if (result != kBasicOk) {
    msg_show_error(2);
    return -1;
  }
  return 0;
}

}  // namespace olv
