// Parses generated XML documents and style sheets of 1 to 8 MiB, and HTML
// pages of 1 to 16 MiB, through the front door (tree and result objects) and
// prints the CPU seconds, MB/s and peak memory of each; the rate should stay
// about the same as the size doubles. Beside the site-like page, three
// shapes of one tag repeated, each the densest of its kind in elements per
// byte: an empty element, list items left open in lists, paragraphs left
// open. Each parse runs in a child process of its own, so that its peak is
// its own. Not a test. Run:
//   cmake --build build/normal --target yrbench_parser && ./build/normal/bench/yrbench_parser
// A first argument limits the run to the kinds whose title contains it
// ("HTML", "<p>x"), a second to sizes up to that many MiB. With the words
// "write page" and a size in MiB it writes that site-like page to standard
// output instead (of about that size; a fraction is allowed), for other
// programs to be measured on.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "model/yrelement.h"
#include "parser/support/site_page.h"
#include "parser/yrcssgrammar.h"
#include "parser/yrdtdparser.h"
#include "parser/yrstandardgrammars.h"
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

// A site-like style sheet: rules with several declarations, comments, value
// lists and calls, and "@media" blocks holding rules.
std::string generated_style_sheet(size_t size) {
  std::string text = "/* generated */\n";
  for (size_t item = 0; text.size() < size; ++item) {
    const std::string n = std::to_string(item);
    text += "#box" + n + " .title, a.link" + n + ":hover {\n  color: #3a3a3a;\n";
    text += "  font-family: \"Helvetica Neue\", Arial, sans-serif; /* " + n + " */\n";
    text += "  margin: 0 auto 1em; background: url(img/" + n + ".png) no-repeat;\n}\n";
    if (item % 50 == 49) text += "@media print {\n  .box" + n + " { display: none; }\n}\n";
  }
  return text;
}

// The piece repeated up to the size after the opening, inside a page's frame.
std::string repeated(const std::string& opening, const std::string& piece, size_t size) {
  std::string text = "<!DOCTYPE html>\n<html><head><title>shape</title></head><body>\n" + opening;
  text.reserve(size + 64);
  while (text.size() < size) text += piece;
  text += "</body></html>\n";  // in place: a copy would count in the peak
  return text;
}

std::string empty_elements(size_t size) { return repeated("", "<a/>", size); }
std::string open_list_items(size_t size) { return repeated("<ul>", "<li>x", size); }
std::string open_paragraphs(size_t size) { return repeated("", "<p>x", size); }

struct Kind {
  const char* title;
  std::string (*generate)(size_t);
  void (*fillSet)(YRDTDSet&);
  const char* key;
  const char* rootKind;
  size_t largestMebibytes;
};

// Parses one text of the kind in this process and prints its row.
void measure(const Kind& kind, size_t mebibytes) {
  const std::string text = kind.generate(mebibytes << 20);
  YRDTDSet set;
  kind.fillSet(set);
  YRDTDParser parser;
  // CPU time: on a shared machine the wall clock also counts other programs' work.
  const std::clock_t start = std::clock();
  std::unique_ptr<YRXMLComplexElement> document(
      parser.Parse(text, set, kind.key, kind.rootKind, 0));
  const double took = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMiB = usage.ru_maxrss / 1024.0;
  std::printf("%8zu %10.3f %10.1f %10.0f %12.0f\n", mebibytes, took, text.size() / 1e6 / took,
              peakMiB, peakMiB * (1 << 20) / text.size());
}

}  // namespace

int main(int argc, char** argv) {
  const Kind kinds[] = {
      {"XML documents", generated_document,
       [](YRDTDSet& set) { set.Add("XMLdocument", new YRDTD_XML()); }, "XMLdocument", "Document",
       8},
      {"style sheets", generated_style_sheet,
       [](YRDTDSet& set) { set.Add("CSSdocument", new YRDTD_CSS()); }, "CSSdocument",
       "DocumentCSS", 8},
      {"HTML pages", site_like_page, add_standard_grammars, "HTMLdocument", "Document", 16},
      {"HTML shape <a/>", empty_elements, add_standard_grammars, "HTMLdocument", "Document", 16},
      {"HTML shape <ul> <li>x", open_list_items, add_standard_grammars, "HTMLdocument", "Document",
       16},
      {"HTML shape <p>x", open_paragraphs, add_standard_grammars, "HTMLdocument", "Document", 16},
  };
  if (argc == 4 && std::string(argv[1]) == "write" && std::string(argv[2]) == "page") {
    const std::string page = site_like_page(static_cast<size_t>(std::stod(argv[3]) * (1 << 20)));
    std::fwrite(page.data(), 1, page.size(), stdout);
    return 0;
  }
  const std::string only = argc > 1 ? argv[1] : "";
  const size_t largest = argc > 2 ? std::stoul(argv[2]) : 16;
  for (const Kind& kind : kinds) {
    if (std::string(kind.title).find(only) == std::string::npos) continue;
    std::printf("%s\n%8s %10s %10s %10s %12s\n", kind.title, "MiB", "CPU s", "MB/s",
                "peak MiB", "bytes/byte");
    std::fflush(stdout);
    for (size_t mebibytes = 1; mebibytes <= std::min(kind.largestMebibytes, largest); mebibytes *= 2) {
      const pid_t child = fork();
      if (child == 0) {
        measure(kind, mebibytes);
        std::fflush(stdout);
        _exit(0);
      }
      waitpid(child, nullptr, 0);
    }
  }
  return 0;
}
