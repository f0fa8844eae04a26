#include "parser/yrdtdparser.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

#include "foundation/yrexception.h"

namespace {

const char kUnknownException[] = "an unknown exception was caught.";
constexpr uint32_t kSmallestChunk = 1024;

// Whether an element node opened by the tag parser has been closed: its last
// child closes it (its end tag, "/>", a void element's ">" or an implicit close).
bool is_unclosed_element(const YRDTDElementStruct& node) {
  return node.name == "Element" && node.openclose == 1 &&
         (node.children.empty() || node.children.back()->openclose != -1);
}

}  // namespace

YRDTDParser::~YRDTDParser() { DeleteTree(); }

void YRDTDParser::DeleteTree() {
  delete root;
  root = nullptr;
}

YRXMLComplexElement* YRDTDParser::Parse(const std::string& text, YRDTDSet& set,
                                        const std::string& key, const std::string& rootKindName,
                                        [[maybe_unused]] int dumpMode) {
  for (auto& entry : set.grammars) {
    if (entry.second != nullptr) entry.second->dtdset = &set;
  }
  YRDTD* grammar = set.Find(key);
  if (grammar == nullptr || text.empty()) {
    throw YRException("DTD not known or empty string length=" + std::to_string(text.size()),
                      __LINE__, "yrdtdparser");
  }
  YRDTDElement* rootKind = grammar->Kind(rootKindName);
  DeleteTree();
  ParseTree(text, *grammar, *rootKind);
  return BuildResult(text, *rootKind);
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
    throw YRException1I(failure.what(), failure.GetValue(), __LINE__, "yrdtdparser");
  } catch (const YRException& failure) {
    std::cout << failure.what() << "\n";
    hint = failure.what();
  } catch (...) {
    throw YRException(kUnknownException, __LINE__, "yrdtdparser");
  }
  if (root == nullptr) {
    throw YRException1I("error while reading element. Hint: " + hint, 0, __LINE__,
                        "yrdtdparser");
  }
}

YRXMLComplexElement* YRDTDParser::BuildResult(const std::string& text, YRDTDElement& rootKind) {
  try {
    return rootKind.CreateResultObject(text, root);
  } catch (const YRException& failure) {
    std::cout << failure.what() << "\n";
    throw YRException1I(failure.what(), 0, __LINE__, "yrdtdparser");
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
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
  }
  // A read that failed half way (or a directory) would pass for a shorter document.
  if (in.bad()) return nullptr;
  in.close();
  return Parse(text, set, key, rootKindName, dumpMode);
}

bool YRDTDParser::IsWellFormed() const {
  if (root == nullptr) return false;
  std::vector<const YRDTDElementStruct*> pending{root};
  while (!pending.empty()) {
    const YRDTDElementStruct* node = pending.back();
    pending.pop_back();
    if (!node->warningtext.empty() || is_unclosed_element(*node)) return false;
    pending.insert(pending.end(), node->children.begin(), node->children.end());
  }
  return true;
}
