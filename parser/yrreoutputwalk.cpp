/*
 * Drives the coloured re-output over a parse tree. walk_tree visits each node once through
 * for_each_node: in the list pass it hands the node's warning to the writer's error list, and in
 * the write pass it passes the node to write_node. reoutput_node runs one of the two passes, and
 * reoutput_both_passes runs both in the same visit. write_node tells a node's kind by comparing
 * shared kind names and hands style attributes, properties and values to the CSS writers. The four
 * state references belong to the caller, so their values carry over from one walk to the next.
 * reoutput_unread_tail writes the bytes past the tree's end as one error span and reports their
 * line.
 */
#include "parser/yrreoutputwalk.h"

#include <algorithm>

#include "css/yrcssinspector.h"
#include "foundation/yrstoppoint.h"
#include "parser/yrreoutputcss.h"

namespace {

const char kUnreadTextMessage[] = "the parser did not read the text from here on.";

// Write pass, one node before its children.
void write_node(YRReOutputWalk& walk, YRDTDElementStruct& node) {
  const YRReOutputKinds& kinds = walk.kinds;
  if (node.posend == node.posstart) {
    // Containers and implicit closes have no text; an error text of theirs is not shown.
    if (node.name == kinds.valueSet) check_value_set(walk, node);
    return;
  }
  const std::string_view own = node.SourceView(walk.text);
  // A "style" attribute name sets styleNext, and it stays set across whitespace and other nodes
  // until the next attribute value, which clears it and goes to the CSS writer instead of a plain
  // span.
  if (node.name == kinds.attributeName && own == "style") walk.styleNext = 1;

  if (!node.errortext.empty() || walk.errorMode) {
    // After the first error the rest of the document is shown as error text.
    walk.WriteSpan("frimoERROR", own, node.errortext);
    // errorMode is the caller's variable, so once set it stays set for every later node of this
    // re-output, also in a later walk that shares it; those nodes get an empty title unless they
    // carry error text of their own.
    walk.errorMode = true;
    return;
  }
  if (node.name == kinds.attributeValue && walk.styleNext == 1) {
    walk.styleNext = 0;
    write_style_attribute(walk, node, own);
  } else if (node.name == kinds.comment || node.name == kinds.commentMark) {
    walk.WriteSpan("frimoComment", own);
  } else if (node.name == kinds.property) {
    write_property(walk, node, own);
  } else if (node.name == kinds.value) {
    write_value(walk, node, own);
  } else if (node.name == kinds.selectors) {
    walk.WriteSpan("frimoCSSSelectorStyle", own);
  } else {
    // Every other kind gets a span whose open tag SpanOpenTag builds once per kind, so a kind
    // named "S" gives the class "frimoS".
    walk.writer.WriteDocumentSpan(walk.SpanOpenTag(node.name), own);
  }
}

}  // namespace

const YRReOutputKinds& YRReOutputKinds::Get() {
  // Aggregate initialisation fills the fields in declaration order, so this list must follow
  // YRReOutputKinds field by field: "whitespaceextcss" lands in commentMark and "valueor" in
  // valueOr.
  static const YRReOutputKinds kinds{
      YRKindName("AttributeName"), YRKindName("AttributeValue"), YRKindName("comment"),
      YRKindName("whitespaceextcss"), YRKindName("property"), YRKindName("selectors"),
      YRKindName("value"), YRKindName("valueor"), YRKindName("valueset")};
  return kinds;
}

YRReOutputWalk::YRReOutputWalk(const std::string& text, YRDTDReOutput& writer, bool& errorMode,
                               int& styleNext, bool& styleError,
                               YRDTDElementStruct*& currentProperty)
    : text(text),
      writer(writer),
      errorMode(errorMode),
      styleNext(styleNext),
      styleError(styleError),
      currentProperty(currentProperty) {}

void YRReOutputWalk::ReportProblem(const YRDTDElementStruct& node, std::string_view message) {
  ReportProblem(node.posstart, message);
}

void YRReOutputWalk::ReportProblem(uint32_t position, std::string_view message) {
  // The line table is built only at the first reported problem, so a walk that finds no problem
  // never scans the text for line starts.
  if (!lines_) lines_.emplace(text);
  // Set replaces an earlier message of the same line, so of two problems on one line the one
  // reported later is kept.
  writer.problems.Set(lines_->LineOf(position), message);
}

const YRSpanOpenTag& YRReOutputWalk::SpanOpenTag(const YRKindName& kind) {
  for (const KindOpenTag& known : openTags_) {
    // The kind is matched by the address of its shared name string, not by its text, so a lookup
    // is one pointer comparison per known kind.
    if (known.kind == &kind.str()) return known.openTag;
  }
  openTags_.push_back({&kind.str(), YRSpanOpenTag("frimo" + kind.str())});
  return openTags_.back().openTag;
}

// The shared inspector is read-only: building one per re-output would cost
// more than the checks of a small page.
const YRCSSInspector& YRReOutputWalk::Inspector() { return globalCSSInspector(); }

namespace {

// The list pass when `listItems`, the write pass when `writeNodes`.
void walk_tree(YRDTDElementStruct* root, const std::string& text, YRDTDReOutput& writer,
               bool listItems, bool writeNodes, bool& errorMode, int& styleNext,
               bool& styleError, YRDTDElementStruct*& currentProperty) {
  YRReOutputWalk walk(text, writer, errorMode, styleNext, styleError, currentProperty);
  YRStopPoint stopPoint;
  for_each_node(
      root,
      [&](YRDTDElementStruct* visited) {
        stopPoint.Step();
        // Warnings are added in pre-order, so the items of the error list follow the order of the
        // text.
        if (listItems && visited->HasWarning()) {
          writer.WriteErrorItem(visited->WarningText());
        }
        if (writeNodes) write_node(walk, *visited);
      },
      [&](YRDTDElementStruct* visited) {
        // The leave callback runs after a value set's whole subtree has been written, so
        // writer.valueOk is cleared only once its children are done.
        if (writeNodes && visited->name == walk.kinds.valueSet) writer.valueOk = false;
      });
}

}  // namespace

void reoutput_node(YRDTDElementStruct* node, const std::string& text, YRDTDReOutput& writer,
                   bool& errorMode, bool listPass, int& styleNext, bool& styleError,
                   YRDTDElementStruct*& currentProperty) {
  // Exactly one pass runs: the list pass when listPass is true, otherwise the write pass.
  walk_tree(node, text, writer, listPass, !listPass, errorMode, styleNext, styleError,
            currentProperty);
}

void reoutput_both_passes(YRDTDElementStruct* root, const std::string& text,
                          YRDTDReOutput& writer, bool& errorMode, int& styleNext,
                          bool& styleError, YRDTDElementStruct*& currentProperty) {
  walk_tree(root, text, writer, true, true, errorMode, styleNext, styleError, currentProperty);
}

void reoutput_unread_tail(YRDTDElementStruct* root, const std::string& text,
                          YRDTDReOutput& writer) {
  // Nodes follow each other in text order, so the last node of the tree
  // (last child of last child ...) holds its last byte.
  size_t treeEnd = 0;
  // Taking the largest posend along the chain of last children still covers a parent that ends
  // after its last child; for a root ending at 40 whose last child ends at 35, treeEnd is 40.
  for (const YRDTDElementStruct* node = root; node != nullptr;
       node = node->children.empty() ? nullptr : node->children.back()) {
    treeEnd = std::max<size_t>(treeEnd, node->posend);
  }
  // With a 100-byte text, a treeEnd of 100 writes nothing, while a treeEnd of 90 writes bytes 90
  // to 99 as the tail.
  if (treeEnd >= text.size()) return;
  // The tail gets fresh state of its own, so it does not depend on the error mode or style flag of
  // the earlier walks.
  bool errorMode = false;
  int styleNext = 0;
  bool styleError = false;
  YRDTDElementStruct* currentProperty = nullptr;
  YRReOutputWalk walk(text, writer, errorMode, styleNext, styleError, currentProperty);
  walk.WriteSpan("frimoERROR", std::string_view(text).substr(treeEnd), kUnreadTextMessage);
  walk.ReportProblem(static_cast<uint32_t>(treeEnd), kUnreadTextMessage);
}
