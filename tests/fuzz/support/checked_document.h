#pragma once
// The checker's work on a document: parse it with the checker's grammars and
// write it back as coloured lines, whatever the parse answered.

#include <string>

#include "parser/yrdtdparser.h"

/// Writes the parser's last tree back as the checker shows it; the output is dropped.
void reoutput_last_tree(YRDTDParser& parser, const std::string& text);

/// Parses the text under the key and root kind with the checker's seven
/// grammars (a failed parse is a YRException), then re-outputs it.
void check_document(const std::string& text, const std::string& key, const std::string& rootKind);
