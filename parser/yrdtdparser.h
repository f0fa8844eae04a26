#pragma once
// The parser's front door: runs the root kind of a grammar over a whole text,
// keeps the parse tree, and has the root kind build the result object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "parser/yrdtd.h"

class YRXMLComplexElement;
class YRDTDReOutput;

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
  /// Parse for a caller that wants the tree only: the result object is built
  /// all the same, so that building checks and marks the tree and fails as
  /// in Parse, but each of its elements is freed as soon as it is built.
  void ParseWithoutResult(const std::string& text, YRDTDSet& set, const std::string& key,
                          const std::string& rootKindName);
  /// Parse of a whole file, read in pieces of the chunk size (at least 1024
  /// bytes; no limit on the file's size). Null, and the previous tree kept,
  /// when the file cannot be opened or read.
  YRXMLComplexElement* ParseFile(const std::string& path, uint32_t chunkSize, YRDTDSet& set,
                                 const std::string& key, const std::string& rootKindName,
                                 int dumpMode);

  /// True when there is a tree, no node of it carries a warning, and every
  /// element it opened was closed: the document needed no repair.
  bool IsWellFormed() const;

  // HTML helpers. Each parses with a grammar set of its own (the standard
  // grammars) and drops the tree with that set, whose kinds its nodes name.
  // Failures of the parse are thrown; a null target throws YRException.

  /// Parses an HTML file and moves the top-level objects of its page into the
  /// target, in order. False, and nothing moved, when the file cannot be read.
  bool ParseHTMLFileInto(const std::string& path, YRXMLComplexElement* target, int dumpMode);
  /// The same for a text.
  bool ParseHTMLStringInto(const std::string& text, YRXMLComplexElement* target, int dumpMode);
  /// Parses an HTML text and hands out the first top-level object of its page
  /// that is not the doctype, unlinked (no parent); the caller owns it. False,
  /// and `out` unchanged, when there is none.
  bool ParseHTMLFragment(const std::string& text, YRXMLComplexElement*& out, int dumpMode);
  /// The element printed and parsed back as a fragment; null for a null
  /// element or when the fragment holds nothing. The caller owns the result.
  YRXMLComplexElement* ReparseElement(YRXMLComplexElement* element, int dumpMode);

  /// Debug dump of the tree to standard output (dump mode 1 of Parse).
  void DumpTree(const std::string& text);
  /// Writes the tree of the last parse of `text` back through the writer, in
  /// colour, with its warnings and CSS problems. True when a node was an error
  /// or a style declaration was rejected; false, writing nothing, without a tree.
  bool ReOutput(const std::string& text, YRDTDReOutput& writer);
  /// Debug print of the tree's text to standard output (dump mode 2 of Parse).
  void DumpReOutput(const std::string& text) const;

  /// The tree of the last successful parse, or null. Owned.
  YRDTDElementStruct* root = nullptr;

 private:
  void DeleteTree();
  /// Runs the root kind; the tree becomes `root`.
  void ParseTree(const std::string& text, YRDTD& grammar, YRDTDElement& rootKind);
  YRXMLComplexElement* BuildResult(const std::string& text, YRDTDElement& rootKind);
  /// The page that `parse` makes with the standard grammars; the tree is gone afterwards.
  std::unique_ptr<YRXMLComplexElement> ParseHTMLPage(
      const std::function<YRXMLComplexElement*(YRDTDSet&)>& parse);
};
