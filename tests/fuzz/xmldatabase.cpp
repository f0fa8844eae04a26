// The XML store reading a file of any bytes, answering the queries its users
// make and writing what it read; a value of any bytes, set in a new store,
// reading back as it was set once written and read again; and a path of any
// bytes either refused or reading back the same way.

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

// The store's own file must read back.
void write_and_read_back(YRXMLDatabase& store, YRXMLDatabase& reread) {
  if (!store.DBWriteToDisk(writtenPath)) fault("cannot write " + writtenPath);
  try {
    reread.DBReadFromDisk(writtenPath);
  } catch (const YRException& failure) {
    fault(std::string("its own file is rejected: ") + failure.what());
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
  YRXMLDatabase reread("");
  write_and_read_back(written, reread);
  if (reread.GetValue("fuzz.value", "") != input) fault("the value changed");

  const std::string path = "fuzz." + input.substr(0, 64);
  YRXMLDatabase named("frimo");
  try {
    named.SetValue(path, "value");
  } catch (const YRException&) {
    return 0;  // a name the reader would not read back
  }
  YRXMLDatabase renamed("");
  write_and_read_back(named, renamed);
  if (renamed.GetValue(path, "") != "value") fault("the name did not read back");
  return 0;
}
