#include "parser/yrdocumentxml.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/yrexception.h"
#include "parser/yrparsemessages.h"
#include "parser/yrworknode.h"

namespace {
const char kUnknownObjectPrefix[] = "ERROR: found an unknown ";
const char kSecondRoot[] = "WARNING: found a second root element ";
const char kTextOutsideRoot[] = "WARNING: found text outside the root element";
const char kAttributeTwice[] = "WARNING: found an attribute twice: ";

bool is_open_tag(const YRDTDElementStruct& node) {
  return node.name == "Element" && node.openclose == 1;
}

// The first name in document order that an open tag gives twice, marked:
// the result keeps the last value only.
void mark_repeated_attribute(const std::string& text, YRDTDElementStruct& root,
                             GrammarStack& stack) {
  std::vector<YRDTDElementStruct*> pending{&root};
  while (!pending.empty()) {
    YRDTDElementStruct* node = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
    if (!is_open_tag(*node)) continue;
    // One set per tag: clearing a set that once grew large costs its size.
    std::unordered_set<std::string_view> names;
    for (YRDTDElementStruct* attribute : node->children) {
      if (attribute->name != "Attribute") continue;
      for (YRDTDElementStruct* part : attribute->children) {
        if (part->name != "AttributeName" || names.insert(part->SourceView(text)).second) {
          continue;
        }
        attribute->SetWarning(kAttributeTwice, part->SourceText(text),
                              stack.state.LineOf(text, part->posstart), "", 0);
        return;
      }
    }
  }
}

// A reader of the result sees the first root element only, and no text
// between top-level nodes. The first place of each kind that it would not
// see gets a warning: one keeps the parse from passing for well-formed, and
// a hostile text may hold millions.
void mark_unseen_content(const std::string& text, YRDTDElementStruct& root,
                         GrammarStack& stack) {
  bool rootSeen = false;
  bool secondRootMarked = false;
  bool textMarked = false;
  for (YRDTDElementStruct* node : root.children) {
    if (node->name == "T" && !textMarked) {
      node->SetWarning(kTextOutsideRoot, "", stack.state.LineOf(text, node->posstart), "", 0);
      textMarked = true;
    } else if (is_open_tag(*node)) {
      if (rootSeen && !secondRootMarked && !node->HasWarning()) {
        node->SetWarning(kSecondRoot, node->TagName(), stack.state.LineOf(text, node->posstart),
                         "", 0);
        secondRootMarked = true;
      }
      rootSeen = true;
    }
  }
  mark_repeated_attribute(text, root, stack);
}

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
  mark_unseen_content(text, *root.get(), stack);
  return root.Answer(root.get());
}
