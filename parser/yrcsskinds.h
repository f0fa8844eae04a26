#pragma once
// The kinds of the CSS grammar. Containers loop over other kinds by name and
// make zero-width nodes that hold what those matched; leaves match one piece
// of text. Every CSS node is committed without a level change, so the CSS
// part of a tree is flat in levels. Text that no kind matches ends the tree
// quietly; a block without "}", a property without ":" or without a value
// ends the parse with an exception.
//
// AddToCSSModel turns a node into CSS model objects under a target element
// (yrcssmodel.cpp); it answers the element it made and did not add (a rule,
// a property), or null.

#include <string>

#include "parser/yrdtd.h"

// ---- containers ----

/// "DocumentCSS", the root: whitespace and rule sets, for as long as either matches.
class YRDTDElement_DocumentCSS : public YRDTDElement {
 public:
  YRDTDElement_DocumentCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A new YRCSSDocument holding the rules below the node; the caller owns it.
  YRXMLComplexElement* CreateResultObject(const std::string& text,
                                          YRDTDElementStruct* node) override;
  /// Hands on the node's children: the container below the root of a whole
  /// style sheet, so that the sheet's document holds its rules.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "whitespacecss": "<!--" and "-->" marks, comments and blank runs.
class YRDTDElement_WhitespaceCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_WhitespaceCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Adds the comments to the target.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "selectorset": rules (a selector, "{", a nested rule set or the
/// declarations, "}") and at-statements of one level. Blocks nested deeper
/// than the parser's nesting limit end the parse.
class YRDTDElement_AtSelectorsCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_AtSelectorsCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Adds the rules, with their declarations, nested rules and comments, and
  /// the at-statements.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "definitions": the declarations of one block.
class YRDTDElement_DefinitionsCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_DefinitionsCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Adds each property that a value set follows, with that value set's values.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "valueset": the values of one declaration, with whitespace and commas.
class YRDTDElement_ValueSetCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_ValueSetCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Appends the values to the target property, a blank between two values.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

// ---- leaves ----

/// "whitespaceextcss": "<!--" or "-->".
class YRDTDElement_WhitespaceExtCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_WhitespaceExtCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "styledefinition": never matches.
class YRDTDElement_StyledefinitionCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_StyledefinitionCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "comment": "/*" through the first "*/". Without one it does not match and
/// marks the node it was given with "CSS comment does not terminate".
class YRDTDElement_CommentCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_CommentCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Adds a YRCSSComment with the text between "/*" and "*/".
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "atselectors": an at-statement, "@", a name and what follows through its
/// ";" ("@import 'a.css';", "@charset \"utf-8\";"); a ";" in a string does not
/// end it. No match where a "{", "}" or "<" comes first.
class YRDTDElement_AtStatementCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_AtStatementCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Adds a YRCSSAtStatement of its text to the target.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "selectors": the selector text up to "{", trailing blanks included.
class YRDTDElement_SelectorsCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_SelectorsCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A new rule, or "@media" block, of the selector text; not added.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "startdefinition": up to and including "{".
class YRDTDElement_StartDefinitionCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_StartDefinitionCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "enddefinition": "}".
class YRDTDElement_EndDefinitionCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_EndDefinitionCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "property": the name up to ":", trailing blanks included; may be empty.
class YRDTDElement_PropertyCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_PropertyCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// A new property of that name with an empty value; not added.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "value": a word, a function call through its ")" or a quoted string.
class YRDTDElement_ValueCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_ValueCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Appends the value's text to the target.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "valueor": "," between values.
class YRDTDElement_ValueORCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_ValueORCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
  /// Appends ", " to the target.
  YRCSSElement* AddToCSSModel(const std::string& text, YRDTDElementStruct* node,
                              YRCSSElement* target) override;
};

/// "propertyassign": up to and including ":".
class YRDTDElement_PropertyAssignCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_PropertyAssignCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "valueterminator": ";", or a zero-width node before "}".
class YRDTDElement_ValueTerminatorCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_ValueTerminatorCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};

/// "endelement": up to and including "}"; no container asks for it.
class YRDTDElement_EndElementCSS : public YRDTDElement_TextOnly {
 public:
  YRDTDElement_EndElementCSS();
  YRDTDElementStruct* Parse(const std::string& text, YRDTDElementStruct* current,
                            GrammarStack& stack) override;
};
