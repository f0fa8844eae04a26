#include "parser/yrreoutputwalk.h"

#include <algorithm>

#include "css/yrcssinspector.h"
#include "parser/yrreoutputcss.h"

namespace {

const char kUnreadTextMessage[] = "the parser did not read the text from here on.";

// Kind names the walk treats apart; compared as strings, which tells most
// names apart by their length.
const std::string kAttributeName = "AttributeName";
const std::string kAttributeValue = "AttributeValue";
const std::string kComment = "comment";
const std::string kCommentMark = "whitespaceextcss";
const std::string kProperty = "property";
const std::string kSelectors = "selectors";
const std::string kValue = "value";
const std::string kValueSet = "valueset";

// Write pass, one node before its children.
void write_node(YRReOutputWalk& walk, YRDTDElementStruct& node) {
  if (node.posend == node.posstart) {
    // Containers and implicit closes have no text; an error text of theirs is not shown.
    if (node.name == kValueSet) check_value_set(walk, node);
    return;
  }
  const std::string_view own = node.SourceView(walk.text);
  if (node.name == kAttributeName && own == "style") walk.styleNext = 1;

  if (!node.errortext.empty() || walk.errorMode) {
    // After the first error the rest of the document is shown as error text.
    walk.WriteSpan("frimoERROR", own, node.errortext);
    walk.errorMode = true;
    return;
  }
  if (node.name == kAttributeValue && walk.styleNext == 1) {
    walk.styleNext = 0;
    write_style_attribute(walk, node, own);
  } else if (node.name == kComment || node.name == kCommentMark) {
    walk.WriteSpan("frimoComment", own);
  } else if (node.name == kProperty) {
    write_property(walk, node, own);
  } else if (node.name == kValue) {
    write_value(walk, node, own);
  } else if (node.name == kSelectors) {
    walk.WriteSpan("frimoCSSSelectorStyle", own);
  } else {
    walk.spanClass.assign("frimo").append(node.name);
    walk.WriteSpan(walk.spanClass, own);
  }
}

}  // namespace

YRReOutputWalk::YRReOutputWalk(const std::string& text, YRDTDReOutput& writer, bool& errorMode,
                               int& styleNext, bool& styleError,
                               YRDTDElementStruct*& currentProperty)
    : text(text),
      writer(writer),
      errorMode(errorMode),
      styleNext(styleNext),
      styleError(styleError),
      currentProperty(currentProperty) {}

void YRReOutputWalk::WriteSpan(std::string_view cls, std::string_view bytes,
                               const std::string& title) {
  writer.WriteDocumentSpan(cls, bytes, title);
}

std::string YRReOutputWalk::ProblemKey(const YRDTDElementStruct& node) {
  return ProblemKey(node.posstart);
}

std::string YRReOutputWalk::ProblemKey(uint32_t position) {
  if (!lines_) lines_.emplace(text);
  return "around line " + std::to_string(lines_->LineOf(position));
}

// The shared inspector is read-only: building one per re-output would cost
// more than the checks of a small page.
const YRCSSInspector& YRReOutputWalk::Inspector() { return globalCSSInspector(); }

void reoutput_node(YRDTDElementStruct* node, const std::string& text, YRDTDReOutput& writer,
                   bool& errorMode, bool listPass, int& styleNext, bool& styleError,
                   YRDTDElementStruct*& currentProperty) {
  if (listPass) {
    for_each_node(
        node,
        [&writer](YRDTDElementStruct* visited) {
          if (!visited->warningtext.empty()) writer.WriteErrorItem(visited->warningtext);
        },
        [](YRDTDElementStruct*) {});
    return;
  }
  YRReOutputWalk walk(text, writer, errorMode, styleNext, styleError, currentProperty);
  for_each_node(
      node, [&walk](YRDTDElementStruct* visited) { write_node(walk, *visited); },
      [&writer](YRDTDElementStruct* visited) {
        if (visited->name == kValueSet) writer.valueOk = false;
      });
}

void reoutput_unread_tail(YRDTDElementStruct* root, const std::string& text,
                          YRDTDReOutput& writer) {
  // Nodes follow each other in text order, so the last node of the tree
  // (last child of last child ...) holds its last byte.
  size_t treeEnd = 0;
  for (const YRDTDElementStruct* node = root; node != nullptr;
       node = node->children.empty() ? nullptr : node->children.back()) {
    treeEnd = std::max<size_t>(treeEnd, node->posend);
  }
  if (treeEnd >= text.size()) return;
  bool errorMode = false;
  int styleNext = 0;
  bool styleError = false;
  YRDTDElementStruct* currentProperty = nullptr;
  YRReOutputWalk walk(text, writer, errorMode, styleNext, styleError, currentProperty);
  walk.WriteSpan("frimoERROR", std::string_view(text).substr(treeEnd), kUnreadTextMessage);
  writer.problems[walk.ProblemKey(static_cast<uint32_t>(treeEnd))] = kUnreadTextMessage;
}
