// Registration of the variable table.  Every file of the data set refers
// to variables by their position in NAME.HEN, so when variables were added,
// inserted, deleted or moved in a data set with data, NAME.DT1 is rewritten
// in the new order and the variable numbers of NAME.MNF and NAME.ANA are
// renumbered, before NAME.HEN itself is written.
//
// Registration is all or nothing.  Each new file is first written whole as
// a work file in the work directory and copied beside its target in the
// data directory (NAME.$xx); only then are the old files set aside
// (NAME.#xx) and the new ones renamed into place, NAME.HEN last.  When a
// rename fails, the files already placed are taken out again and the old
// ones put back, so the data set stays exactly as it was.  Ctrl-C waits
// until the files are in place.
#include <cstring>
#include <string>

#include "common/anaset.h"
#include "common/mnf.h"
#include "common/services.h"
#include "platform/dos.h"
#include "programs/variables/vardef.h"

namespace olv {

namespace {

struct RegisterState {
  bool replacing = false;
  bool break_deferred = false;
};
RegisterState g_register;

constexpr const char* kWorkData = "WDT1.WK";
constexpr const char* kWorkDefinitions = "WMNF01.WK";
constexpr const char* kWorkSettings = "WANA01.WK";
constexpr const char* kWorkVariables = "WHEN.WK";

std::string data_path(const char* extension) { return path_build_data(extension, 1); }
std::string work_path(const char* name) { return path_build_work(name, 0); }

// One file to be put in place.
struct Replacement {
  const char* extension;   // "DT1", "MNF", "ANA", "HEN"
  const char* work;        // its work file
  std::string target, staged, aside;
  bool had_old = false;    // the old file was set aside
  bool placed = false;     // the new file is in place
};

void name_paths(Replacement& r) {
  r.target = data_path(r.extension);
  std::string tail(r.extension, 2);
  r.staged = data_path(("$" + tail).c_str());
  r.aside = data_path(("#" + tail).c_str());
}

// Takes the files already placed out again and puts the old ones back.
void roll_back(std::vector<Replacement>& files) {
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (it->placed) {
      pc98::dos_delete(it->target.c_str());
      it->placed = false;
    }
    if (it->had_old) {
      pc98::dos_rename(it->aside.c_str(), it->target.c_str());
      it->had_old = false;
    }
  }
}

// Sets the old files aside and renames the new ones into place; 0, or -1
// after putting everything back.
int put_in_place(std::vector<Replacement>& files) {
  for (Replacement& r : files) {
    if (pc98::dos_exists(r.target.c_str())) {
      if (pc98::dos_rename(r.target.c_str(), r.aside.c_str()) != 0) {
        roll_back(files);
        return -1;
      }
      r.had_old = true;
    }
    if (pc98::dos_rename(r.staged.c_str(), r.target.c_str()) != 0) {
      roll_back(files);
      return -1;
    }
    r.placed = true;
  }
  for (Replacement& r : files)
    if (r.had_old) pc98::dos_delete(r.aside.c_str());
  return 0;
}

void delete_work_files() {
  for (const char* name : {kWorkData, kWorkDefinitions, kWorkSettings, kWorkVariables})
    file_delete_work(name, 0);
}

// Copies a data-directory file into a work file; message 2 when it fails.
int copy_to_work(const char* extension, const char* work, int& message) {
  const std::string source = data_path(extension);
  const std::string target = work_path(work);
  pc98::dos_delete(target.c_str());
  if (file_copy(source.c_str(), target.c_str()) != 0) {
    message = 2;
    return -1;
  }
  return 0;
}

int build_work_files(const VariableTable& t, bool restructure, std::vector<Replacement>& files,
                     int& message, int& notice) {
  if (restructure) {
    HenCounts old;
    if (hen_load_counts(data_path("HEN").c_str(), kHenCountLines, old, message) != 0) return -1;
    if (vardef_rewrite_data(t, t.count, message) != 0) return -1;
    files.push_back({"DT1", kWorkData, {}, {}, {}});
    const std::vector<int> map = vardef_build_map(t, old.variables);
    int damaged = 0;
    if (file_exists_data("MNF", 1) == 0) {
      if (vardef_renumber_definitions(map, damaged, message) != 0) return -1;
      if (damaged > 0 && notice == 0) notice = kMnfMsgDamaged;
      files.push_back({"MNF", kWorkDefinitions, {}, {}, {}});
    }
    if (file_exists_data("ANA", 1) == 0) {
      damaged = 0;
      if (vardef_renumber_settings(map, damaged, message) != 0) return -1;
      if (damaged > 0 && notice == 0) notice = kAnaMsgDamaged;
      files.push_back({"ANA", kWorkSettings, {}, {}, {}});
    }
  }
  VariableFile file;
  vardef_make_file(t, file);
  const std::string hen = work_path(kWorkVariables);
  pc98::dos_delete(hen.c_str());
  if (hen_write_file(hen.c_str(), file, message) != 0) return -1;
  files.push_back({"HEN", kWorkVariables, {}, {}, {}});
  // Each new file beside its target, so that putting it in place is a rename.
  for (Replacement& r : files) {
    name_paths(r);
    pc98::dos_delete(r.staged.c_str());
    pc98::dos_delete(r.aside.c_str());
    if (file_copy(work_path(r.work).c_str(), r.staged.c_str()) != 0) {
      message = 2;
      return -1;
    }
  }
  return 0;
}

}  // namespace

bool vardef_replacing() { return g_register.replacing; }
void vardef_set_break_deferred() { g_register.break_deferred = true; }

int vardef_rewrite_data(const VariableTable& t, int count, int& message) {
  const std::string work = work_path(kWorkData);
  pc98::dos_delete(work.c_str());
  HenCounts old;
  if (hen_load_counts(data_path("HEN").c_str(), kHenCountLines, old, message) != 0) return -1;
  if (file_exists_data("DT1", 1) != 0) {
    message = 2;
    return -1;
  }
  std::vector<SampleRecord> records;
  if (dt1_load_file(data_path("DT1").c_str(), old.variables, old.samples, records, message) != 0)
    return -1;
  // Every old number must name a variable of the file the cells come from.
  for (int i = 1; i <= count; ++i) {
    if (t.old_number[i] > old.variables) {
      message = 2;
      return -1;
    }
  }
  const std::vector<SampleRecord> reordered = vardef_reorder_records(t, records);
  return dt1_write_file(work.c_str(), count, reordered, message);
}

int vardef_renumber_definitions(const std::vector<int>& map, int& damaged, int& message) {
  if (copy_to_work("MNF", kWorkDefinitions, message) != 0) return -1;
  int msg = 0;
  if (mnf_renumber_file(work_path(kWorkDefinitions).c_str(), map, damaged, msg) != 0) {
    message = 2;
    return -1;
  }
  return 0;
}

int vardef_renumber_settings(const std::vector<int>& map, int& damaged, int& message) {
  if (copy_to_work("ANA", kWorkSettings, message) != 0) return -1;
  int msg = 0;
  if (anaset_renumber_file(work_path(kWorkSettings).c_str(), map, damaged, msg) != 0) {
    message = 2;
    return -1;
  }
  return 0;
}

int vardef_register_files(const VariableTable& t, bool restructure, int& message, int& notice) {
  message = 0;
  notice = 0;
  std::vector<Replacement> files;
  int result = build_work_files(t, restructure, files, message, notice);
  if (result == 0) {
    g_register.replacing = true;
    result = put_in_place(files);
    g_register.replacing = false;
    if (result != 0) message = 2;
  }
  for (Replacement& r : files)
    if (!r.staged.empty()) pc98::dos_delete(r.staged.c_str());
  delete_work_files();
  if (g_register.break_deferred) {
    g_register.break_deferred = false;
    vardef_on_interrupt();
  }
  return result;
}

}  // namespace olv
