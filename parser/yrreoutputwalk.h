#pragma once
// The walk of the coloured re-output over a parse tree: the list pass gathers
// the warnings, the write pass writes every node's own text in a span named
// after its kind and has the CSS checks write the CSS nodes and style
// attributes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/yrdtd.h"
#include "parser/yrparsestate.h"
#include "parser/yrreoutput.h"

class YRCSSBaseclassProperty;
class YRCSSInspector;

/// Visits the node and its whole subtree in text order (without recursion).
/// The four state arguments belong to one re-output and are shared by both passes.
void reoutput_node(YRDTDElementStruct* node, const std::string& text, YRDTDReOutput& writer,
                   bool& errorMode, bool listPass, int& styleNext, bool& styleError,
                   YRDTDElementStruct*& currentProperty);

/// The list pass and the write pass in one visit of each node, which reads
/// the tree from memory once. The list pass writes only the warning list and
/// the lines it links to, which the write pass never reads, and reads only
/// warnings, which the write pass never writes: the output is that of
/// reoutput_node's two passes.
void reoutput_both_passes(YRDTDElementStruct* root, const std::string& text,
                          YRDTDReOutput& writer, bool& errorMode, int& styleNext,
                          bool& styleError, YRDTDElementStruct*& currentProperty);

/// Calls `enter` for each node in pre-order and `leave` after its subtree,
/// with an explicit stack, so the depth of the tree costs no call stack.
template <typename Enter, typename Leave>
void for_each_node(YRDTDElementStruct* root, Enter enter, Leave leave) {
  if (root == nullptr) return;
  struct Frame {
    YRDTDElementStruct* node;
    size_t nextChild;
  };
  std::vector<Frame> pending{{root, 0}};
  enter(root);
  while (!pending.empty()) {
    YRDTDElementStruct* node = pending.back().node;
    if (pending.back().nextChild < node->children.size()) {
      YRDTDElementStruct* child = node->children[pending.back().nextChild++];
      if (child == nullptr) continue;
      enter(child);
      if (child->children.empty()) {
        leave(child);  // most nodes are leaves: no frame for them
        continue;
      }
      pending.push_back({child, 0});
    } else {
      leave(node);
      pending.pop_back();
    }
  }
}

/// The kind names the walk and the CSS checks treat apart. They are shared
/// copies as the nodes' names are, so a node's kind is told by one comparison
/// of pointers.
struct YRReOutputKinds {
  static const YRReOutputKinds& Get();

  YRKindName attributeName;
  YRKindName attributeValue;
  YRKindName comment;
  YRKindName commentMark;  // "<!--" and "-->" inside style content
  YRKindName property;
  YRKindName selectors;
  YRKindName value;
  YRKindName valueOr;
  YRKindName valueSet;
};

/// A property name node and what the table says of it, found once for the
/// name and again used for its value set.
struct YRCheckedProperty {
  const YRDTDElementStruct* node = nullptr;
  std::string_view name;                            // without the blanks around it
  const YRCSSBaseclassProperty* checker = nullptr;  // null for a name not in the table
  const std::string* rejection = nullptr;           // its rejection message, once asked for
};

/// What the write pass shares with the CSS checks: the writer, the walk's
/// state, the document's line table (built on first use) and the shared CSS
/// inspector.
class YRReOutputWalk {
 public:
  YRReOutputWalk(const std::string& text, YRDTDReOutput& writer, bool& errorMode,
                 int& styleNext, bool& styleError, YRDTDElementStruct*& currentProperty);

  /// Document bytes as one span of the class, cut into lines.
  void WriteSpan(std::string_view cls, std::string_view bytes,
                 const std::string& title = std::string()) {
    writer.WriteDocumentSpan(cls, bytes, title);
  }
  /// Sets the problem of the line of the node's first byte.
  void ReportProblem(const YRDTDElementStruct& node, std::string_view message);
  void ReportProblem(uint32_t position, std::string_view message);
  const YRCSSInspector& Inspector();
  /// The open tag of a kind's span, of class "frimo" and the kind name, made
  /// once per kind.
  const YRSpanOpenTag& SpanOpenTag(const YRKindName& kind);

  const std::string& text;
  YRDTDReOutput& writer;
  bool& errorMode;
  int& styleNext;
  bool& styleError;
  YRDTDElementStruct*& currentProperty;
  const YRReOutputKinds& kinds = YRReOutputKinds::Get();
  // Buffers kept for every node of the walk.
  std::string valueText;  // the value of a value set, as the check reads it
  YRCheckedProperty checkedProperty;  // the property name last looked up

 private:
  std::optional<YRLineStarts> lines_;
  struct KindOpenTag {
    const std::string* kind;  // the kind's shared name
    YRSpanOpenTag openTag;
  };
  // In the order first met: a grammar has a few dozen kinds at most, and the
  // most frequent kind (white space) comes early.
  std::vector<KindOpenTag> openTags_;
};

/// Writes the bytes after the last node of the tree, which no kind read (a
/// style sheet whose rules stop early), as one error span with its problem.
void reoutput_unread_tail(YRDTDElementStruct* root, const std::string& text,
                          YRDTDReOutput& writer);
