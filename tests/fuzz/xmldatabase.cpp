// The XML store reading a file of any bytes, answering the queries its users
// make and writing what it read; and a value of any bytes, set in a new
// store, reading back as it was set once written and read again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/yrexception.h"
#include "framework/yrxmldatabase.h"
#include "fuzz/support/scratch_file.h"

namespace {

const std::string inputPath = scratch_path("store-input");
const std::string writtenPath = scratch_path("store-written");

void remove_files() {
  for (const std::string& path : {inputPath, writtenPath}) unlink(path.c_str());
}

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "xml store: %s\n", what.c_str());
  std::abort();
}

// The queries of the settings and project users; their failures are answers.
void query(YRXMLDatabase& store) {
  try {
    store.GetValueLocked("kolvey.kolveyserverssl.cacert", "cacert.pem");
    store.EnsureValue("kolvey.port", "8001");
    YRXMLElementList list;
    store.CollectByPath("projects.project", list);
    store.CollectAllByName("stringvariable", list);
    for (YRXMLComplexElement* element : list) YRXMLDatabase::AttributeValue(element, "name", "");
    if (store.HasStringVariable("title")) store.GetStringVariable("title", "");
  } catch (const YRException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(remove_files);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(inputPath, std::ios::binary | std::ios::trunc);
    file << input;
  }
  YRXMLDatabase read("");
  try {
    read.DBReadFromDisk(inputPath);
    query(read);
    read.DBWriteToDisk(writtenPath);
  } catch (const YRException&) {
    // a file the parser rejects, or one without a document
  }

  YRXMLDatabase written("frimo");
  written.SetValue("fuzz.value", input);
  if (!written.DBWriteToDisk(writtenPath)) fault("cannot write " + writtenPath);
  YRXMLDatabase reread("");
  try {
    reread.DBReadFromDisk(writtenPath);
  } catch (const YRException& failure) {
    fault(std::string("its own file is rejected: ") + failure.what());
  }
  if (reread.GetValue("fuzz.value", "") != input) fault("the value changed");
  return 0;
}
