#include "parser/yrdocumentxml.h"

#include "foundation/yrexception.h"
#include "parser/yrparsemessages.h"
#include "parser/yrworknode.h"

namespace {
const char kUnknownObjectPrefix[] = "ERROR: found an unknown ";
}  // namespace

YRDTDElement_DocumentXML::YRDTDElement_DocumentXML() : YRDTDElement("Document") {}

YRDTDElementStruct* YRDTDElement_DocumentXML::Parse(const std::string& text,
                                                    YRDTDElementStruct* current,
                                                    GrammarStack& stack) {
  YRWorkNode root(*this, current, stack, 0);
  const YRDTD* grammar = root->dtd;
  YRDTDElement* const kinds[] = {grammar->Kind("S"), grammar->Kind("ProcInst"),
                                 grammar->Kind("Comment"), grammar->Kind("Element"),
                                 grammar->Kind("T")};
  YRDTDElementStruct* at = root.get();
  size_t pos = at->current;
  while (true) {
    YRDTDElementStruct* next = nullptr;
    for (YRDTDElement* kind : kinds) {
      next = kind->Parse(text, at, stack);
      if (next != nullptr) break;
    }
    if (next == nullptr) break;
    at = next;
    pos = at->current;
  }
  if (pos < text.size()) {
    throw YRException(unknown_object_message(kUnknownObjectPrefix, at->dtd->name,
                                             stack.state.LineOf(text, static_cast<uint32_t>(pos)),
                                             text.size()),
                      __LINE__, "yrdocumentxml");
  }
  return root.Answer(root.get());
}
