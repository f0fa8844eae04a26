// Times what the checker does with a document: parse, CSS checks and the
// coloured re-output with its numbered lines. Generated HTML pages of 1, 2, 4
// and 8 MiB (the rate should stay about the same as the size doubles), a page
// of 1 MB with 10,000 warnings, a minified style sheet on one line and one
// rule to a line, and the published style sheets in bench/data.
// When node is present, csstree-validator (installed with npm into the build
// folder on first use) checks the same style sheets, for comparison. Times
// are CPU seconds of the process, best of three, so that other work on a
// shared machine counts as little as it can; freed memory is kept for the
// next round as in the checker program. Not a test. Run:
//   cmake --build build/normal --target yrbench_reoutput && ./build/normal/bench/yrbench_reoutput
// An argument limits the run to the rows whose name contains it (for a
// profile of one style sheet: "bulma"; "css" for the style sheets alone); a
// second argument "phases" prints the CPU time of each step of the best round.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrmemoryreuse.h"
#include "framework/support/raw_http.h"
#include "model/yrelement.h"
#include "parser/yrdtdparser.h"
#include "parser/yrreoutput.h"
#include "parser/yrstandardgrammars.h"
#include "parser/yrtextgrammar.h"

namespace {

constexpr int kRounds = 3;  // the best of these counts
const char kCSSTreeValidator[] = "csstree-validator@4.0.1";

// One block of a page: style attributes good and bad, repaired list items and
// paragraphs (warnings), a comment, an image, a script.
std::string page_unit(size_t n) {
  const std::string id = std::to_string(n);
  return "<div class=\"item\" id=\"i" + id +
         "\" style=\"color:#333;margin:0 auto;padding:2px 4px;\">\n"
         "  <h2>Item " + id + " &amp; more</h2>\n"
         "  <p>Some text with <b>bold</b>, <a href=\"/x?" + id +
         "&amp;y=1\">a link</a> and <span style='font-size:12px;colr:red'>a typo</span>.\n"
         "  <ul><li>one<li>two</ul>\n"
         "  <!-- comment " + id + " -->\n"
         "  <img src=\"i" + id + ".png\" alt=\"picture " + id + "\"><br>\n"
         "  <script>var n = " + id + "; if (n < 3) { n = 3; }</script>\n"
         "</div>\n";
}

std::string generated_page(size_t size) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><title>generated</title>\n<style>\n"
      "body { font-family: Arial, sans-serif; margin: 0 }\n"
      ".item { color: #333; padding: 2px 4px; border: 1px solid #ccc; }\n"
      "</style></head><body>\n";
  for (size_t n = 0; page.size() < size; ++n) page += page_unit(n);
  return page + "</body></html>\n";
}

// A minified style sheet: its rules on one line, or one rule to a line.
std::string sheet_of_rules(size_t rules, const char* between) {
  std::string sheet;
  for (size_t n = 0; n < rules; ++n) sheet += "p.c" + std::to_string(n) + "{color:red}" + between;
  return sheet;
}

// Every list item but the last is closed by the next one: a warning each.
std::string page_with_warnings(size_t warnings, size_t size) {
  std::string page = "<html><body><ul>\n";
  const std::string words(size / warnings - 5, 'w');
  for (size_t n = 0; n <= warnings; ++n) page += "<li>" + words + "\n";
  return page + "</ul></body></html>\n";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// CPU seconds of each step of one check, in milliseconds when printed. The
// deletion of the tree and the text comes after the timed check.
struct Phases {
  double parse = 0;
  double reoutput = 0;
  double lines = 0;
  double deletion = 0;
  double Checked() const { return parse + reoutput + lines; }
};

bool printPhases = false;  // a second argument "phases" prints the steps of each row

// CPU seconds for the checker's work on the document, best of kRounds.
double check_seconds(const std::string& text, const std::string& key,
                     const std::string& rootKind) {
  Phases best;
  best.parse = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    Phases phases;
    double mark = cpu_seconds();
    const auto lap = [&mark](double& phase) {
      const double now = cpu_seconds();
      phase += now - mark;
      mark = now;
    };
    {
      YRDTDSet set;
      add_standard_grammars(set);  // with the next, the checker's seven grammars
      set.Add("Textdocument", new YRDTD_Text());
      YRDTDParser parser;
      std::unique_ptr<YRXMLComplexElement> result(parser.Parse(text, set, key, rootKind, 0));
      lap(phases.parse);
      std::ostringstream code;
      std::ostringstream list;
      YRDTDReOutput writer(&code, &list, 0);
      parser.ReOutput(text, writer);
      lap(phases.reoutput);
      std::string codeHtml;
      writer.WriteLineBlocks(codeHtml);
      lap(phases.lines);
    }
    lap(phases.deletion);
    if (phases.Checked() < best.Checked()) best = phases;
  }
  if (printPhases) {
    std::printf("  ms: parse %.1f, re-output %.1f, lines %.1f, deletion %.1f\n",
                best.parse * 1e3, best.reoutput * 1e3, best.lines * 1e3, best.deletion * 1e3);
  }
  return best.Checked();
}

void print_row(const std::string& name, size_t bytes, double seconds) {
  std::printf("%-28s %8.2f %9.3f %9.1f\n", name.c_str(), bytes / 1e6, seconds,
              bytes / 1e6 / seconds);
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Seconds per style sheet that csstree-validator takes, in the order given;
// empty when node or the validator cannot be had.
std::vector<double> csstree_seconds(const std::vector<std::string>& sheets) {
  if (run_command("node --version 2>/dev/null").empty()) return {};
  const std::string tools = YR_BENCH_TOOLS_DIR;
  if (!std::filesystem::exists(tools + "/node_modules/csstree-validator/package.json")) {
    std::filesystem::create_directories(tools);
    run_command("npm install --no-save --no-audit --no-fund --prefix " + quoted(tools) + " " +
                kCSSTreeValidator + " >/dev/null 2>&1");
  }
  std::string command = "node " + quoted(std::string(YR_BENCH_SOURCE_DIR) + "/csstree_bench.cjs") +
                        " " + quoted(tools) + " " + std::to_string(kRounds);
  for (const std::string& sheet : sheets) command += " " + quoted(sheet);
  std::istringstream output(run_command(command + " 2>/dev/null"));
  std::vector<double> seconds;
  for (double value = 0; output >> value;) seconds.push_back(value);
  if (seconds.size() != sheets.size()) return {};
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  keep_freed_memory_for_reuse();  // as the checker program does
  const std::string only = argc > 1 ? argv[1] : "";
  printPhases = argc > 2 && std::string(argv[2]) == "phases";
  const auto wanted = [&only](const std::string& row) { return row.find(only) != std::string::npos; };
  setvbuf(stdout, nullptr, _IOLBF, 0);  // rows appear as they are measured
  std::printf("%-28s %8s %9s %9s\n", "document", "MB", "CPU s", "MB/s");
  for (const size_t mebibytes : {1u, 2u, 4u, 8u}) {
    const std::string name = "HTML page " + std::to_string(mebibytes) + " MiB";
    if (!wanted(name)) continue;
    const std::string page = generated_page(mebibytes << 20);
    print_row(name, page.size(), check_seconds(page, "HTMLdocument", "Document"));
  }
  if (wanted("HTML, 10,000 warnings")) {
    const std::string warned = page_with_warnings(10000, 1000000);
    print_row("HTML, 10,000 warnings", warned.size(),
              check_seconds(warned, "HTMLdocument", "Document"));
  }
  for (const auto& [name, between] : {std::pair{"CSS, 60,000 rules, one line", ""},
                                       std::pair{"CSS, 60,000 rules, a line each", "\n"}}) {
    if (!wanted(name)) continue;
    const std::string sheet = sheet_of_rules(60000, between);
    print_row(name, sheet.size(), check_seconds(sheet, "CSSdocument", "DocumentCSS"));
  }

  std::vector<std::string> sheets;
  for (const auto& entry : std::filesystem::directory_iterator(YR_BENCH_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".css" && wanted(name)) sheets.push_back(entry.path().string());
  }
  std::sort(sheets.begin(), sheets.end());
  std::vector<double> ours;
  for (const std::string& sheet : sheets) {
    const std::string css = read_file(sheet);
    const std::string name = std::filesystem::path(sheet).filename().string();
    try {
      ours.push_back(check_seconds(css, "CSSdocument", "DocumentCSS"));
      print_row(name, css.size(), ours.back());
    } catch (const YRException& failure) {
      std::printf("%-28s does not parse: %s\n", name.c_str(), failure.what());
      ours.push_back(0);
    }
  }

  const std::vector<double> theirs = csstree_seconds(sheets);
  if (theirs.empty()) {
    std::printf("\ncsstree-validator: not run (node or npm missing)\n");
    return 0;
  }
  std::printf("\n%-28s %9s %9s %7s\n", "csstree-validator", "CPU s", "MB/s", "ratio");
  for (size_t i = 0; i < sheets.size(); ++i) {
    const double bytes = static_cast<double>(std::filesystem::file_size(sheets[i]));
    std::printf("%-28s %9.3f %9.1f", std::filesystem::path(sheets[i]).filename().string().c_str(),
                theirs[i], bytes / 1e6 / theirs[i]);
    if (ours[i] > 0) std::printf(" %6.1fx", theirs[i] / ours[i]);
    std::printf("\n");
  }
  return 0;
}
