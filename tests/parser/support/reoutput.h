#pragma once
// Running the coloured re-output over a parsed document, as the checker does,
// and picking its output apart.

#include <map>
#include <string>
#include <vector>

#include "parser/yrdtdparser.h"

/// What one re-output wrote.
struct ReOutputResult {
  bool flagged = false;  // ReOutput's answer
  std::string code;      // the numbered lines
  std::string list;      // the warnings as list items
  std::map<std::string, std::string> problems;
  int lineNumber = 0;
};

/// ReOutput of the parser's last tree over `text` with a fresh writer.
ReOutputResult reoutput(YRDTDParser& parser, const std::string& text);

/// The checker's seven grammars: the six standard ones and "Textdocument".
void add_checker_grammars(YRDTDSet& set);
/// Parses the text as the checker does ("HTMLdocument" and "Document", or
/// "CSSdocument" and "DocumentCSS") and writes it back; the parse's standard
/// output is swallowed and its exceptions pass through.
ReOutputResult check_document(const std::string& text, const std::string& key,
                              const std::string& rootKind);

/// The prefix of a plain numbered line: `<span class="frimolinenbr" >001&nbsp;|&nbsp;</span>`.
std::string plain_prefix(const std::string& number);
/// The prefix of an anchored line: `<a href="#" name="aroundline1">001</a>&nbsp;|&nbsp;`.
std::string anchored_prefix(const std::string& number);
/// `<span class="CLS" >TEXT</span>`, or with ` title="TITLE"` before the ">".
std::string span(const std::string& cls, const std::string& text,
                 const std::string& title = std::string());
