// The settings reader on a file holding any bytes, with the names the
// checker's start-up asks for. It never throws and falls back to the default.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/support/scratch_file.h"
#include "model/yrxmlsetting.h"

namespace {

const std::string settingsPath = scratch_path("settings");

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
