/*
 * Parses a whole XML file with the XML grammar, then walks three levels of element names down to
 * one attribute. Every failure, exceptions included, returns the caller's default.
 */
#include "model/yrxmlsetting.h"

#include <memory>

#include "model/yrelement.h"
#include "parser/yrdtdparser.h"
#include "parser/yrxmlgrammar.h"

namespace {
// Pieces in which the file is read; not a limit on its size.
constexpr uint32_t kReadChunk = 32000;
}  // namespace

std::string readxmlsetting(const std::string& path, const std::string& first,
                           const std::string& second, const std::string& third,
                           const std::string& attributeName, const std::string& defaultText) {
  try {
    YRDTDSet grammars;
    // The grammar is registered under the same name that ParseFile is given below.
    grammars.Add("XMLdocument", new YRDTD_XML());
    YRDTDParser parser;
    // The tree is owned here, so every early return frees it.
    std::unique_ptr<YRXMLComplexElement> document(
        parser.ParseFile(path, kReadChunk, grammars, "XMLdocument", "Document", 0));
    // A tree that parsed but is not well formed is not used.
    if (document == nullptr || !parser.IsWellFormed()) return defaultText;

    YRXMLElementList firsts;
    document->CollectByName(first, firsts, -1);
    if (firsts.empty()) return defaultText;
    YRXMLElementList seconds;
    firsts.front()->CollectByName(second, seconds, -1);
    // Exactly one match is required; two `second` elements give the default.
    if (seconds.size() != 1) return defaultText;
    YRXMLElementList thirds;
    seconds.front()->CollectByName(third, thirds, -1);
    if (thirds.empty()) return defaultText;
    return thirds.front()->GetAttribute(attributeName, defaultText);
  } catch (...) {
    return defaultText;
  }
}
