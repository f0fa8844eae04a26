// The settings reader on a file holding any bytes, with the names the
// checker's start-up asks for. It never throws and falls back to the default.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/yrxmlsetting.h"

namespace {

// One file per fuzzing process, removed when it ends; in memory where there
// is a memory file system, as rewriting a disk file each run is slow.
std::string settings_folder() {
  std::error_code error;
  return std::filesystem::is_directory("/dev/shm", error)
             ? "/dev/shm"
             : std::filesystem::temp_directory_path().string();
}

const std::string settingsPath =
    settings_folder() + "/yrfuzz-settings-" + std::to_string(getpid()) + ".xml";

void remove_settings_file() { unlink(settingsPath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(remove_settings_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(settingsPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  readxmlsetting(settingsPath, "kolvey", "kolvey", "kolveyserverssl", "cacert", "cacert.pem");
  return 0;
}
