/*
 * Parses a text with the standard grammars plus a text grammar, then re-outputs the parser's last
 * tree even when Parse threw. The output goes to string streams that are then dropped, so only the
 * producing of it is exercised.
 */
#include "fuzz/support/checked_document.h"

#include <memory>
#include <sstream>

#include "foundation/yrexception.h"
#include "model/yrelement.h"
#include "parser/yrreoutput.h"
#include "parser/yrstandardgrammars.h"
#include "parser/yrtextgrammar.h"

void reoutput_last_tree(YRDTDParser& parser, const std::string& text) {
  std::ostringstream code;
  std::ostringstream list;
  YRDTDReOutput writer(&code, &list, 0);
  parser.ReOutput(text, writer);
  writer.WriteLines();
}

void check_document(const std::string& text, const std::string& key, const std::string& rootKind) {
  YRDTDSet set;
  add_standard_grammars(set);
  set.Add("Textdocument", new YRDTD_Text());
  YRDTDParser parser;
  try {
    // The returned element is freed at once; only the tree the parser keeps is re-output.
    std::unique_ptr<YRXMLComplexElement> result(parser.Parse(text, set, key, rootKind, 0));
  } catch (const YRException&) {
    // A tree that failed only in building its result is still shown.
  }
  reoutput_last_tree(parser, text);
}
