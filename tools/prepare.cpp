// Prepares a folder of the host as drive A: of the package: the data, work,
// program and other-application directories, OLV.DEV with the sample data
// set current, and the sample data set itself.  Nothing that is already
// there is overwritten, so a user's settings and data survive.
//
//   olv_prepare DRIVE_FOLDER SAMPLE_FOLDER
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/services.h"
#include "platform/dos.h"

namespace {

void set_field(char* field, const char* text) {
  std::memset(field, ' ', 30);
  std::memcpy(field, text, std::strlen(text));
  field[30] = '\0';
}

int make_dir(const char* path) {
  if (pc98::dos_exists(path)) return 0;
  if (pc98::dos_mkdir(path) != 0) {
    std::fprintf(stderr, "olv_prepare: cannot make %s\n", path);
    return -1;
  }
  return 0;
}

// Copies the sample data set into the data directory unless a data set of
// that name is there already.
int copy_sample(const char* sample_folder) {
  if (pc98::dos_exists("A:\\DATA\\SAMPLE1.HEN")) return 0;
  setenv("OLV_DRIVE_S", sample_folder, 1);
  if (pc98::dos_copy_files("S:\\SAMPLE1.*", "A:\\DATA") != 0) {
    std::fprintf(stderr, "olv_prepare: cannot copy the sample data set from %s\n", sample_folder);
    return -1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: olv_prepare DRIVE_FOLDER [SAMPLE_FOLDER]\n");
    return 2;
  }
  setenv("OLV_DRIVE_A", argv[1], 1);
  pc98::mach_use_private();
  pc98::dos_set_drive(0);
  pc98::dos_chdir("A:\\");
  int rc = 0;
  for (const char* dir : {"A:\\OLV", "A:\\DATA", "A:\\WORK", "A:\\TEXT"}) rc |= make_dir(dir);
  if (!pc98::dos_exists("A:\\OLV.DEV")) {
    olv::env_reset();
    olv::EnvSettings& env = olv::env_settings();
    std::memcpy(env.analysis_name, "SAMPLE1 ", 8);
    set_field(env.data_dir, "A:\\DATA");
    set_field(env.work_dir, "A:\\WORK");
    set_field(env.program_dir, "A:\\OLV");
    set_field(env.other_app_dir, "A:\\TEXT");
    std::memset(env.kept_bytes, ' ', sizeof env.kept_bytes);
    olv::env_load_save(1);
    if (!pc98::dos_exists("A:\\OLV.DEV")) {
      std::fprintf(stderr, "olv_prepare: cannot write OLV.DEV\n");
      rc = -1;
    }
  }
  if (argc > 2 && rc == 0) rc = copy_sample(argv[2]);
  return rc == 0 ? 0 : 1;
}
