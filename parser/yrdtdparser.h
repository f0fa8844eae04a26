#pragma once
// The parser's front door: runs the root kind of a grammar over a whole text,
// keeps the parse tree, and has the root kind build the result object.

#include <cstdint>
#include <string>

#include "parser/yrdtd.h"

class YRXMLComplexElement;

class YRDTDParser {
 public:
  YRDTDParser() = default;
  ~YRDTDParser();
  YRDTDParser(const YRDTDParser&) = delete;
  YRDTDParser& operator=(const YRDTDParser&) = delete;

  /// Parses the text with the grammar under the key, starting with the named
  /// root kind, and gives the root kind's result object (the caller owns it;
  /// null when the grammar builds none). Failures are thrown as YRException,
  /// or YRException1I with the byte position where it is known; a failed
  /// parse leaves no tree.
  YRXMLComplexElement* Parse(const std::string& text, YRDTDSet& set, const std::string& key,
                             const std::string& rootKindName, int dumpMode);
  /// Parse of a whole file, read in pieces of the chunk size (at least 1024
  /// bytes; no limit on the file's size). Null, and the previous tree kept,
  /// when the file cannot be opened or read.
  YRXMLComplexElement* ParseFile(const std::string& path, uint32_t chunkSize, YRDTDSet& set,
                                 const std::string& key, const std::string& rootKindName,
                                 int dumpMode);

  /// True when there is a tree, no node of it carries a warning, and every
  /// element it opened was closed: the document needed no repair.
  bool IsWellFormed() const;

  /// The tree of the last successful parse, or null. Owned.
  YRDTDElementStruct* root = nullptr;

 private:
  void DeleteTree();
  /// Runs the root kind; the tree becomes `root`.
  void ParseTree(const std::string& text, YRDTD& grammar, YRDTDElement& rootKind);
  YRXMLComplexElement* BuildResult(const std::string& text, YRDTDElement& rootKind);
};
