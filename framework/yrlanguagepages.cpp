/*
 * Keeps static language pages in step with a master page by copying its marked sections.
 * write_language_pages gathers the master's sections with gather_sections and reads its LangCodes
 * and HTMLBase sections with first_section. It builds the page's PageCode section from the page
 * path, writes each section into the page through replace_marked_section, and rewrites the page
 * file.
 */
#include "framework/yrlanguagepages.h"

#include <iostream>
#include <map>

#include "foundation/yrstring.h"
#include "framework/yrfilecontent.h"

namespace {

const std::string kBeginPrefix = "<!--begin_";
const std::string kEndPrefix = "<!--end_";
const std::string kMarkerClose = "-->";
const std::string kDefaultLanguage = "EN";

std::string begin_marker(const std::string& name) { return kBeginPrefix + name + kMarkerClose; }
std::string end_marker(const std::string& name) { return kEndPrefix + name + kMarkerClose; }

// The content of the first section of that name whose end marker follows its begin marker.
bool first_section(const std::string& text, const std::string& name, std::string& content) {
  const std::string begin = begin_marker(name);
  const size_t beginAt = text.find(begin);
  if (beginAt == std::string::npos) return false;
  const size_t contentAt = beginAt + begin.size();
  const size_t endAt = text.find(end_marker(name), contentAt);
  if (endAt == std::string::npos) return false;
  content = text.substr(contentAt, endAt - contentAt);
  return true;
}

// Every section of the master by name, the later of two equal names winning.
// The master's own "PageCode" is generated per page instead.
std::map<std::string, std::string> gather_sections(const std::string& master) {
  std::map<std::string, std::string> sections;
  size_t beginAt = master.find(kBeginPrefix);
  while (beginAt != std::string::npos) {
    const size_t nameAt = beginAt + kBeginPrefix.size();
    const size_t closeAt = master.find(kMarkerClose, nameAt);
    // A begin marker without a close, or a section without its end marker, ends the scan, so
    // sections after it in the master are not gathered.
    if (closeAt == std::string::npos) break;
    const std::string name = master.substr(nameAt, closeAt - nameAt);
    const size_t contentAt = closeAt + kMarkerClose.size();
    // The end search starts at the begin marker and the next begin search starts at the end
    // marker, so a section nested in another's content is never gathered on its own.
    const size_t endAt = master.find(kEndPrefix + name, beginAt);
    if (endAt == std::string::npos || endAt < contentAt) break;
    if (name != "PageCode") sections[name] = master.substr(contentAt, endAt - contentAt);
    beginAt = master.find(kBeginPrefix, endAt);
  }
  return sections;
}

struct PageLanguage {
  std::string code;
  std::string rest;  // the target path from the separator after the code on
};

PageLanguage language_of(const std::string& target) {
  const size_t separator = target.find_first_of("/\\");
  // Example: "DE/about.html" gives code "DE" and rest "/about.html". Both "about.html" and
  // "/about.html" fall back to "EN" with an empty rest, which yields no alternate links.
  if (separator == std::string::npos || separator == 0) return {kDefaultLanguage, ""};
  return {target.substr(0, separator), target.substr(separator)};
}

std::string page_code_section(const std::string& target, const PageLanguage& language,
                              const YRStringList& codes, const std::string& base) {
  std::string section = "\n    <meta http-equiv=\"language\" content=\"" + language.code +
                        "\" />\n    <script type=\"text/javascript\">\n      var  YRPageCode=\"" +
                        target + "\";\n    </script>\n";
  bool listed = false;
  // Links are added only when the page's own code is among the master's codes. With codes "EN,DE",
  // base B and target "DE/a.html", one link is added, with hreflang "en" and href "B/EN/a.html".
  for (const std::string& code : codes) listed = listed || code == language.code;
  if (!listed || language.rest.empty()) return section;
  for (const std::string& other : codes) {
    if (other == language.code) continue;
    section += "    <link rel=\"alternate\" hreflang=\"" + to_lower(other) + "\" href=\"" + base +
               "/" + other + language.rest + "\" />\n";
  }
  return section;
}

}  // namespace

bool replace_marked_section(std::string& text, const std::string& name,
                            const std::string& replacement) {
  const std::string begin = begin_marker(name);
  const std::string end = end_marker(name);
  // Built in one pass: the text is copied up to each section's content, the
  // replacement appended, and the copy goes on from the section's end marker.
  std::string result;
  size_t copiedTo = 0;
  bool replaced = false;
  size_t beginAt = text.find(begin);
  while (beginAt != std::string::npos) {
    const size_t contentAt = beginAt + begin.size();
    const size_t endAt = text.find(end, beginAt);
    // Without an end marker here, no later begin marker has one either.
    if (endAt == std::string::npos) break;
    size_t resumeAt = contentAt;
    if (endAt >= contentAt) {
      result.append(text, copiedTo, contentAt - copiedTo);
      result += replacement;
      // copiedTo stops at the end marker, so the old content is skipped while the end marker
      // itself is copied with the next piece.
      copiedTo = endAt;
      resumeAt = endAt;
      replaced = true;
    }
    // Searching on from the end marker keeps a begin marker inside the old content from starting a
    // section.
    beginAt = text.find(begin, resumeAt);
  }
  // With nothing replaced, the text is left as it was rather than set to the empty result.
  if (replaced) {
    result.append(text, copiedTo, std::string::npos);
    text = std::move(result);
  }
  return replaced;
}

int32_t write_language_pages(const std::string& target, const std::string& source) {
  std::string master;
  if (!read_file_bytes(source, master) || master.empty()) return 0;
  std::string codesText;
  YRStringList codes;
  // Without LangCodes the list stays empty and no page gets alternate links. Without HTMLBase the
  // hrefs start at "/". Both sections are also gathered below and copied into the page like any
  // other.
  if (first_section(master, "LangCodes", codesText)) codes = split_string(codesText, ",");
  std::string base;
  first_section(master, "HTMLBase", base);

  std::string page;
  if (!read_file_bytes(target, page) || page.empty()) return 0;

  std::map<std::string, std::string> sections = gather_sections(master);
  sections["PageCode"] = page_code_section(target, language_of(target), codes, base);
  // Sections are written in name order, and one the page lacks is passed over.
  for (const auto& [name, content] : sections) replace_marked_section(page, name, content);

  std::cout << "writing " << target << std::endl;
  std::string failure;
  // A failed write is only reported; the result is 0 either way.
  if (!replace_file_contents(target, page, failure)) std::cerr << failure << std::endl;
  return 0;
}
