// A fresh host directory standing in for a DOS drive, and the host-side
// file helpers the tests use on it.  Only the platform's file layer is
// touched here, so the file-layer tests can use it as well as the rest.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dosfs.h"

namespace olvtest {

// Makes a fresh directory from a template ending in XXXXXX; the empty
// string when it cannot.
inline std::string make_temp_dir(std::string templ) {
  if (mkdtemp(templ.data()) == nullptr) return std::string();
  return templ;
}

// Drive A: on the host directory root, with the file layer's state and
// its host-call hooks fresh.
inline void map_fresh_drive_a(const std::string& root) {
  setenv("OLV_DRIVE_A", root.c_str(), 1);
  pc98::dosfs_reset_state();
  pc98::dos_host_calls_reset();
}

// The file layer put back and the host directory removed.
inline void drop_drive(const std::string& root) {
  pc98::dos_host_calls_reset();
  pc98::dosfs_reset_state();
  std::filesystem::remove_all(root);
}

// The bytes of a host file, written whole; nothing when its folder is missing.
inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The same, making the folders on the way first.
inline void write_file_making_dirs(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  write_file(path, bytes);
}

// The whole of a host file; empty when there is none.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace olvtest
