// Parses generated XML documents of 1, 2, 4 and 8 MiB through the front door
// (tree and result objects) and prints MB/s for each; the rate should stay
// about the same as the size doubles. Not a test. Run:
//   cmake --build build/normal --target yrbench_parser && ./build/normal/bench/yrbench_parser

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "model/yrelement.h"
#include "parser/yrdtdparser.h"
#include "parser/yrxmlgrammar.h"

namespace {

// A settings-like document: nested elements with attributes, text, comments
// and a few mistakes that leave warnings.
std::string generated_document(size_t size) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<frimo>\n";
  for (size_t item = 0; text.size() < size; ++item) {
    const std::string n = std::to_string(item);
    text += "  <project name=\"p" + n + "\" projectpath='projects/p" + n + "' open>\n";
    text += "    <!-- project " + n + " -->\n";
    text += "    <stringvariables><stringvariable name=\"v\">some text, " + n +
            " words</stringvariable></stringvariables>\n";
    text += item % 100 == 99 ? "  </projects>\n" : "  </project>\n";
  }
  return text + "</frimo>\n";
}

}  // namespace

int main() {
  std::printf("%8s %10s %10s\n", "MiB", "seconds", "MB/s");
  for (const size_t mebibytes : {1u, 2u, 4u, 8u}) {
    const std::string text = generated_document(mebibytes << 20);
    YRDTDSet set;
    set.Add("XMLdocument", new YRDTD_XML());
    YRDTDParser parser;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<YRXMLComplexElement> document(
        parser.Parse(text, set, "XMLdocument", "Document", 0));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%8zu %10.3f %10.1f\n", mebibytes, took.count(), text.size() / 1e6 / took.count());
  }
  return 0;
}
