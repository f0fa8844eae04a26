/*
 * Implements the out-of-line parts of the parse-tree framework: clamped slicing of the document
 * text, the node's tag-text setters, warnings and debug dumps, the kind base's default hooks and
 * its root and implicit-close node makers, the grammar stack's spare room and kind-list cache, and
 * ownership of kinds by grammars and of grammars by the set. Nodes keep only positions into the
 * document string, so every slice of their text goes through source_view, which clamps both ends.
 * Kinds build nodes through the header's inline step 0 and commit; this file adds the root, made
 * when Parse gets no current node, and the zero-width close, committed with a level change of -1.
 */
#include "parser/yrdtd.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "foundation/yrexception.h"
#include "foundation/yrtree.h"

namespace {

const std::string kDumpRule(35, '-');

// Grammars whose element nodes carry a tag name inside their text.
bool is_markup_grammar(const YRDTD* dtd) {
  return dtd != nullptr && (dtd->name == "XML" || dtd->name == "HTML" ||
                            dtd->name == "JavaScript" || dtd->name == "CSS");
}

}  // namespace

std::string source_span(const std::string& text, int64_t start, int64_t end) {
  return std::string(source_view(text, start, end));
}

std::string_view source_view(std::string_view text, int64_t start, int64_t end) {
  const int64_t size = static_cast<int64_t>(text.size());
  // Both ends are clamped before subtracting. Start -3 and end 5 on a 4-byte text give from 0, to
  // 4: four bytes. Start 6 and end 9 give from 4, to 4: the empty view.
  const int64_t from = std::clamp<int64_t>(start, 0, size);
  const int64_t to = std::clamp<int64_t>(end, 0, size);
  if (to <= from) return {};
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// ---- YRDTDElementStruct ----

YRDTDElementStruct::YRDTDElementStruct() : level(0), openclose(0), rootmode(0) {}

YRXMLComplexElement* YRDTDElementStruct::createRTObject(std::string&) { return nullptr; }

YRDTDElementStruct::~YRDTDElementStruct() {
  // A node owns its children, so this frees the whole subtree below it.
  delete_trees<YRDTDElementStruct, yrnodeslabs::ReleaseRun>(children);
}

void YRDTDElementStruct::SetTagName(std::string text) {
  // When ShareTags accepts the new name with the unchanged tag text, nothing more is stored.
  // Otherwise the name is written into the node's own tags.
  if (errortext.ShareTags(text, TagText())) return;
  set_tag_text(errortext.OwnTags().tagname, std::move(text));
}

// Same as SetTagName, but the tag name is kept and the text is new.
void YRDTDElementStruct::SetTagText(std::string text) {
  if (errortext.ShareTags(TagName(), text)) return;
  set_tag_text(errortext.OwnTags().tagtext, std::move(text));
}

void YRDTDElementStruct::SetWarning(const char* what, const std::string& tag, uint32_t line,
                                    const std::string& versus, uint32_t versusLine) {
  // A warning always makes the node own its tags. A second call overwrites every part of the
  // first, so a node holds at most one warning.
  YRTagWarning& warning = errortext.OwnTags().warning;
  warning.what = what;
  set_tag_text(warning.tag, tag);
  warning.line = line;
  set_tag_text(warning.versus, versus);
  warning.versusLine = versusLine;
}

std::string YRDTDElementStruct::SourceText(const std::string& text) const {
  return source_span(text, posstart, posend);
}

std::string_view YRDTDElementStruct::SourceView(std::string_view text) const {
  return source_view(text, posstart, posend);
}

std::string YRDTDElementStruct::GetText(const std::string& text) const {
  // Only element nodes of the four markup grammars are trimmed. Every other node gives its whole
  // span.
  if (name == "Element" && is_markup_grammar(dtd)) {
    const int64_t start = posstart;
    const int64_t end = posend;
    // An open tag (openclose 1) drops one leading byte. Any other element node drops two at the
    // front and one at the back: if bytes 10..14 hold "</p>", the span 12..13 gives "p". Offsets
    // are int64_t, so posstart 5, posend 6 gives 7..5, which is empty rather than a wrapped
    // length.
    if (openclose == 1) return source_span(text, start + 1, end);
    return source_span(text, start + 2, end - 1);
  }
  // For a node of any other grammar, this writes to standard error on every call, then falls back
  // to the whole span.
  if (!is_markup_grammar(dtd)) std::cerr << "warning: unknown DTD" << std::endl;
  return SourceText(text);
}

void YRDTDElementStruct::Dump(const std::string& text) const {
  std::ostream& out = std::cout;
  const void* self = this;
  if (parent != nullptr) {
    // The address of each node and its parent, with the parent's span. The root prints null in all
    // three places.
    out << self << "  " << static_cast<const void*>(parent) << " (" << parent->posstart << ","
        << parent->posend << ")";
  } else {
    const void* none = nullptr;
    out << self << "  " << none << " (" << none << "," << none << ")";
  }
  out << kDumpRule << (dtd != nullptr ? dtd->name : std::string()) << ":" << name
      << ": current: " << current << "\n";
  out << "posstart: " << posstart << "\n";
  out << "posend: " << posend << "\n";
  out << "level: " << level << ", " << openclose << "\n";
  // A start past the text would clamp to an empty span, so the raw numbers are printed instead.
  if (posstart > text.size()) {
    out << "PROBLEM with writing substring: " << posstart << ", "
        << static_cast<int64_t>(posend) - static_cast<int64_t>(posstart)
        << " and a string with length: " << text.size() << "\n";
  } else {
    out << SourceText(text) << "\n";
  }
  out << GetText(text) << "\n" << kDumpRule;
  for (const YRDTDElementStruct* child : children) {
    if (child != nullptr) child->Dump(text);
  }
}

void YRDTDElementStruct::DumpText(const std::string& text) const {
  std::cout << SourceText(text);
  for (const YRDTDElementStruct* child : children) {
    if (child != nullptr) child->DumpText(text);
  }
}

// ---- YRDTDElement ----

YRDTDElement::YRDTDElement(std::string kindName) : name(std::move(kindName)) {
  // Nodes of this kind take their name from nodeName_, copied here. Changing name later does not
  // change what new nodes carry.
  nodeName_ = name;
}

YRDTDElement::~YRDTDElement() = default;

// By default no open tag is allowed and no closing tag is forbidden. Grammars that need otherwise
// override these.
bool YRDTDElement::IsAllowedOpenTag(std::string) { return false; }

bool YRDTDElement::IsForbiddenClosingTag(std::string) { return false; }

YRXMLComplexElement* YRDTDElement::CreateResultObject(const std::string&, YRDTDElementStruct*) {
  return nullptr;
}

YRCSSElement* YRDTDElement::AddToCSSModel(const std::string&, YRDTDElementStruct*,
                                          YRCSSElement*) {
  return nullptr;
}

YRXMLComplexElement* YRDTDElement_TextOnly::CreateResultObject(const std::string&,
                                                           YRDTDElementStruct*) {
  std::cout << std::string(76, 't') << "\n";
  return nullptr;
}

// Only the first kind called in a parse gets a null current. The root it makes has no parent,
// starts at position 0 with default positions, takes the stack's top grammar and the given mode,
// and belongs to the caller.
YRDTDElementStruct* YRDTDElement::_get_or_create_root(YRDTDElementStruct* current,
                                                      GrammarStack& stack, uint32_t mode) {
  if (current != nullptr) return current;
  auto* root = new YRDTDElementStruct();
  root->name = nodeName_;
  root->element = this;
  root->dtd = stack.empty() ? nullptr : stack.top();
  root->rootmode = mode;
  return root;
}

YRDTDElementStruct* YRDTDElement::_out_implicit_close(YRDTDElementStruct* current,
                                                      GrammarStack& stack, uint32_t position,
                                                      const std::string& tag) {
  // make_unique frees the node if anything throws before it is committed. After the commit, the
  // parent's child list holds it.
  auto node = std::make_unique<YRDTDElementStruct>();
  node->name = nodeName_;
  node->SetTagText(tag);
  // Zero width at the parent's current position, while current is set to position, where parsing
  // resumes.
  node->posstart = current->current;
  node->posend = current->current;
  node->current = position;
  node->parent = current;
  node->level = current->level;
  node->rootmode = current->rootmode;
  node->element = this;
  node->dtd = stack.empty() ? nullptr : stack.top();
  // A level change of -1 marks the node as a close and returns current's parent, with that
  // parent's current moved to position.
  YRDTDElementStruct* result = _commit_result_structure(node.get(), position, -1);
  node.release();  // linked into the tree now
  return result;
}

// ---- GrammarStack ----

void GrammarStack::KeepSpare(std::unique_ptr<YRDTDElementStruct> node) {
  // A null node is ignored, and only one room is kept. A node passed while a room is held goes
  // back to the slabs with its unique_ptr.
  if (node == nullptr || spare_ != nullptr) return;
  YRDTDElementStruct* room = node.release();
  // Runs the destructor but keeps the memory. TakeSpare hands the room to the next placement new;
  // if nobody takes it, spare_'s deleter returns it to the slabs.
  room->~YRDTDElementStruct();
  spare_.reset(room);
}

YRDTDElement* const* GrammarStack::LookUpKinds(const YRDTD& grammar,
                                               const std::string_view* names,
                                               std::size_t count) {
  std::vector<YRDTDElement*> kinds;
  // Kind throws before anything is kept, so a failed list is looked up again on the next ask.
  for (std::size_t i = 0; i < count; ++i) kinds.push_back(grammar.Kind(names[i]));
  foundKinds_.push_back(FoundKinds{&grammar, names, std::move(kinds)});
  // KindsOf copies the kinds out at once, so this pointer is used before foundKinds_ can grow
  // again.
  return foundKinds_.back().kinds.data();
}

// ---- YRDTD ----

YRDTD::YRDTD(std::string grammarName, std::string rootKindName)
    : name(std::move(grammarName)), rootname(std::move(rootKindName)) {}

YRDTD::~YRDTD() {
  for (auto& entry : elements) {
    delete entry.second;
    entry.second = nullptr;
  }
}

YRDTDElement* YRDTD::Kind(std::string_view kindName) const {
  auto found = elements.find(kindName);
  // A name mapped to null counts as missing, so callers never get a null kind.
  if (found == elements.end() || found->second == nullptr) {
    throw YRException("grammar " + name + " has no kind " + std::string(kindName), __LINE__,
                      "yrdtd");
  }
  return found->second;
}

// ---- YRDTDSet ----

YRDTDSet::~YRDTDSet() {
  for (auto& entry : grammars) {
    delete entry.second;
    entry.second = nullptr;
  }
}

void YRDTDSet::Add(const std::string& key, YRDTD* grammar) {
  // operator[] makes an empty slot for a new key. Adding the pointer already stored deletes
  // nothing; a different grammar deletes the old one.
  YRDTD*& slot = grammars[key];
  if (slot != grammar) delete slot;
  slot = grammar;
}

YRDTD* YRDTDSet::Find(const std::string& key) const {
  auto found = grammars.find(key);
  return found == grammars.end() ? nullptr : found->second;
}
