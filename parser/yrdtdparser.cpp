/*
 * Drives a parse from text to result. Parse checks the grammar and text, drops the previous tree,
 * runs the root kind over the text with a fresh grammar stack, then asks the root kind to build
 * the result element from that tree, dumping it if asked. The tree stays in root after the call,
 * so IsWellFormed and the dumps read it until the next parse or DeleteTree. The HTML helpers make
 * the standard grammars for a single call in ParseHTMLPage and drop the tree together with them.
 * They differ only in where the text comes from and where the result goes.
 */
#include "parser/yrdtdparser.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "foundation/yrexception.h"
#include "model/yrelement.h"
#include "parser/yrbuilders.h"
#include "parser/yrstandardgrammars.h"

namespace {

const char kUnknownException[] = "an unknown exception was caught.";
// ParseFile reads in blocks of at least this many bytes, whatever chunkSize asks: a chunkSize of
// 500 still reads 1024 at a time.
constexpr uint32_t kSmallestChunk = 1024;
constexpr uint32_t kHTMLFileChunk = 32000;
// dumpMode 1 prints the tree, 2 the re-output; any other value prints nothing.
constexpr int kDumpTree = 1;
constexpr int kDumpReOutput = 2;
const char kHTMLKey[] = "HTMLdocument";
const char kHTMLRootKind[] = "Document";

// Whether an element node opened by the tag parser has been closed: its last
// child closes it (its end tag, "/>", a void element's ">" or an implicit close).
bool is_unclosed_element(const YRDTDElementStruct& node) {
  // A childless open element counts as unclosed. If the last child is text (openclose 0), the
  // element is unclosed; if it is -1, it is closed.
  return node.name == "Element" && node.openclose == 1 &&
         (node.children.empty() || node.children.back()->openclose != -1);
}

}  // namespace

YRDTDParser::~YRDTDParser() { DeleteTree(); }

void YRDTDParser::DeleteTree() {
  // Each node owns its children, so this frees the whole tree. Resetting root makes a second call
  // and the destructor do nothing.
  delete root;
  root = nullptr;
}

YRXMLComplexElement* YRDTDParser::Parse(const std::string& text, YRDTDSet& set,
                                        const std::string& key, const std::string& rootKindName,
                                        int dumpMode) {
  for (auto& entry : set.grammars) {
    // dtdset is set on every grammar before any kind runs.
    if (entry.second != nullptr) entry.second->dtdset = &set;
  }
  YRDTD* grammar = set.Find(key);
  // An unknown key and empty text fail alike, before the old tree is deleted; so does an unknown
  // root kind name, since Kind throws.
  if (grammar == nullptr || text.empty()) {
    throw YRException("DTD not known or empty string length=" + std::to_string(text.size()),
                      __LINE__, "yrdtdparser");
  }
  YRDTDElement* rootKind = grammar->Kind(rootKindName);
  DeleteTree();
  ParseTree(text, *grammar, *rootKind);
  YRXMLComplexElement* result = BuildResult(text, *rootKind);
  if (result != nullptr && dumpMode == kDumpTree) DumpTree(text);
  if (result != nullptr && dumpMode == kDumpReOutput) DumpReOutput(text);
  return result;
}

void YRDTDParser::ParseWithoutResult(const std::string& text, YRDTDSet& set,
                                     const std::string& key, const std::string& rootKindName) {
  const YRResultsDropped dropped;
  std::unique_ptr<YRXMLComplexElement> result(Parse(text, set, key, rootKindName, 0));
}

void YRDTDParser::ParseTree(const std::string& text, YRDTD& grammar, YRDTDElement& rootKind) {
  // Kinds delete what they built when an exception passes them, so a failed
  // parse leaves nothing behind.
  std::string hint;
  try {
    GrammarStack stack;
    stack.push(&grammar);
    YRDTDElementStruct* node = rootKind.Parse(text, nullptr, stack);
    while (node != nullptr && node->parent != nullptr) node = node->parent;
    root = node;
  } catch (YRException1I& failure) {
    std::cout << failure.what() << "\n";
    throw YRException1I(failure.Message(), failure.GetValue(), __LINE__, "yrdtdparser");
  } catch (const YRException& failure) {
    std::cout << failure.what() << "\n";
    // Other YRExceptions are not rethrown here. root stays null, so their message comes out below
    // as the hint of a YRException1I with value 0.
    hint = failure.Message();
  } catch (...) {
    throw YRException(kUnknownException, __LINE__, "yrdtdparser");
  }
  // Also catches a root kind that returned null without throwing; the hint is then empty.
  if (root == nullptr) {
    throw YRException1I("error while reading element. Hint: " + hint, 0, __LINE__,
                        "yrdtdparser");
  }
}

YRXMLComplexElement* YRDTDParser::BuildResult(const std::string& text, YRDTDElement& rootKind) {
  try {
    // root is not null here: ParseTree throws when it would be.
    return rootKind.CreateResultObject(text, root);
  } catch (const YRException1I& failure) {
    // It stands at the start tag of the element that could not be built.
    std::cout << failure.what() << "\n";
    throw;
  } catch (const YRException& failure) {
    std::cout << failure.what() << "\n";
    // A plain YRException from building becomes a YRException1I with value 0.
    throw YRException1I(failure.Message(), 0, __LINE__, "yrdtdparser");
  } catch (...) {
    throw YRException(kUnknownException, __LINE__, "yrdtdparser");
  }
}

YRXMLComplexElement* YRDTDParser::ParseFile(const std::string& path, uint32_t chunkSize,
                                            YRDTDSet& set, const std::string& key,
                                            const std::string& rootKindName, int dumpMode) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return nullptr;
  std::vector<char> chunk(std::max(chunkSize, kSmallestChunk));
  std::string text;
  // The last, short read sets failbit and returns false, but gcount still counts its bytes, so
  // they are appended before the loop stops.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
  }
  // A read that failed half way (or a directory) would pass for a shorter document.
  if (in.bad()) return nullptr;
  in.close();
  // An empty file gives empty text, which Parse rejects by throwing; a file that cannot be opened
  // gives null instead.
  return Parse(text, set, key, rootKindName, dumpMode);
}

bool YRDTDParser::IsWellFormed() const {
  if (root == nullptr) return false;
  std::vector<const YRDTDElementStruct*> pending{root};
  // Walked with a vector instead of recursion. A warning or an unclosed element anywhere makes the
  // document not well-formed, even when a result was built.
  while (!pending.empty()) {
    const YRDTDElementStruct* node = pending.back();
    pending.pop_back();
    if (node->HasWarning() || is_unclosed_element(*node)) return false;
    pending.insert(pending.end(), node->children.begin(), node->children.end());
  }
  return true;
}

std::unique_ptr<YRXMLComplexElement> YRDTDParser::ParseHTMLPage(
    const std::function<YRXMLComplexElement*(YRDTDSet&)>& parse) {
  YRDTDSet set;
  add_standard_grammars(set);
  // The nodes name kinds of this set; a tree kept beyond it would point at freed kinds.
  struct TreeGoesWithTheSet {
    YRDTDParser& parser;
    // dropTree is declared after set, so it is destroyed first. The tree goes on return or throw,
    // before its kinds are freed.
    ~TreeGoesWithTheSet() { parser.DeleteTree(); }
  } dropTree{*this};
  return std::unique_ptr<YRXMLComplexElement>(parse(set));
}

bool YRDTDParser::ParseHTMLFileInto(const std::string& path, YRXMLComplexElement* target,
                                    int dumpMode) {
  YRXMLComplexElement::CheckNotNull(target);
  std::unique_ptr<YRXMLComplexElement> page = ParseHTMLPage([&](YRDTDSet& set) {
    return ParseFile(path, kHTMLFileChunk, set, kHTMLKey, kHTMLRootKind, dumpMode);
  });
  // Null from ParseFile (unopenable or badly read file) gives false and leaves target untouched.
  if (page == nullptr) return false;
  // target takes the page's children; page itself is freed when this returns.
  target->AdoptChildren(page.get());
  return true;
}

bool YRDTDParser::ParseHTMLStringInto(const std::string& text, YRXMLComplexElement* target,
                                      int dumpMode) {
  YRXMLComplexElement::CheckNotNull(target);
  std::unique_ptr<YRXMLComplexElement> page = ParseHTMLPage([&](YRDTDSet& set) {
    return Parse(text, set, kHTMLKey, kHTMLRootKind, dumpMode);
  });
  if (page == nullptr) return false;
  target->AdoptChildren(page.get());
  std::cout << "reading from stored element\n";
  return true;
}

bool YRDTDParser::ParseHTMLFragment(const std::string& text, YRXMLComplexElement*& out,
                                    int dumpMode) {
  std::unique_ptr<YRXMLComplexElement> page = ParseHTMLPage([&](YRDTDSet& set) {
    return Parse(text, set, kHTMLKey, kHTMLRootKind, dumpMode);
  });
  if (page == nullptr) return false;
  // The first child that is not the doctype becomes the fragment. A leading comment or processing
  // instruction qualifies too.
  const auto found = std::find_if(page->children.begin(), page->children.end(),
                                  [](YRXMLComplexElement* child) {
                                    return child != nullptr && child->Name() != "HTMLDoctype";
                                  });
  // A page holding only a doctype gives false and leaves out unchanged.
  if (found == page->children.end()) return false;
  YRXMLComplexElement* fragment = *found;
  // Detached before page is freed, so the fragment outlives it and belongs to the caller.
  page->RemoveChild(fragment);
  fragment->parent = nullptr;
  out = fragment;
  return true;
}

YRXMLComplexElement* YRDTDParser::ReparseElement(YRXMLComplexElement* element, int dumpMode) {
  if (element == nullptr) return nullptr;
  std::ostringstream printed;
  element->Print(printed);
  // Parse would throw for empty text, so an element that prints nothing gives null.
  if (printed.str().empty()) return nullptr;  // nothing to find, and no text to parse
  YRXMLComplexElement* fragment = nullptr;
  // The result is not checked: fragment stays null when no child qualified.
  ParseHTMLFragment(printed.str(), fragment, dumpMode);
  return fragment;
}

void YRDTDParser::DumpTree(const std::string& text) {
  // Prints nothing without a tree.
  if (root == nullptr) return;
  std::cout << "geparste Elemente:\n";
  root->Dump(text);
}
