// The front door's coloured re-output of the last parse and its debug dump.
#include <iostream>

#include "parser/yrdtdparser.h"
#include "parser/yrreoutput.h"
#include "parser/yrreoutputwalk.h"

bool YRDTDParser::ReOutput(const std::string& text, YRDTDReOutput& writer) {
  if (root == nullptr) return false;
  bool errorMode = false;
  bool styleError = false;
  // The walk state starts fresh on each call and is passed by reference through both passes, so an
  // error found in either pass sets the result.
  int styleNext = 0;
  YRDTDElementStruct* currentProperty = nullptr;
  reoutput_both_passes(root, text, writer, errorMode, styleNext, styleError, currentProperty);
  reoutput_unread_tail(root, text, writer);
  writer.EndLine();
  return errorMode || styleError;
}

void YRDTDParser::DumpReOutput(const std::string& text) const {
  if (root == nullptr) return;
  // Rules above and below frame the text of the tree's nodes.
  std::cout << "geparste Elemente (re-output):\n" << std::string(35, '-') << "\n";
  root->DumpText(text);
  std::cout << "+++" << std::string(32, '-') << "\n";
}
