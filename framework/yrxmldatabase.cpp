/*
 * Keeps settings as attributes in an XML tree under one base element, addressed by dotted paths
 * that _resolve_path walks from the base through _step, making missing elements only when setting.
 * Values are escaped on the way in and unescaped on the way out, so the tree holds them in the
 * form they take in the file. Reading parses and checks a whole file before it replaces the tree;
 * writing refuses a tree nested deeper than kMaxNestingDepth and hands the printed text to
 * replace_file_contents. One mutex guards the tree: the locked, ensure, collect, string-variable
 * and disk methods take it, while SetValue and GetValue leave it to the caller.
 */
#include "framework/yrxmldatabase.h"

#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrpath.h"
#include "foundation/yrstring.h"
#include "framework/yrfilecontent.h"
#include "framework/yrxmldeclaration.h"
#include "framework/yrxmlvalues.h"
#include "model/yrxmldocument.h"
#include "parser/yrdtdparser.h"
#include "parser/yrmarkupbytes.h"
#include "parser/yrparselimits.h"
#include "parser/yrxmlgrammar.h"

namespace {

constexpr uint32_t kReadChunk = 32000;
// Walked from the base element by _collect_by_path; when the base element is itself named project,
// the first step stays on it.
const std::string kStringVariablePath = "project.stringvariables.stringvariable";

// Every error of this file leaves through here as a YRException carrying the caller's __LINE__ and
// the tag yrxmldatabase.
[[noreturn]] void fail(const std::string& message, int line) {
  throw YRException(message, line, "yrxmldatabase");
}

// Text, comments and processing instructions hold no settings: a path never
// walks into them, even when a name matches their tag.
bool holds_settings(YRXMLComplexElement* node) {
  return node != nullptr && !node->IsText() && dynamic_cast<YRXML_Comment2*>(node) == nullptr &&
         dynamic_cast<YRXML_ProcInst2*>(node) == nullptr;
}

// The depth of a node below the document: 1 for the base element of a file.
size_t nesting_level(YRXMLComplexElement* node) {
  size_t level = 0;
  // Only the document node has no parent, so it counts as level 0.
  for (; node->parent != nullptr; node = node->parent) ++level;
  return level;
}

// Whether an element of the tree is nested deeper than the reader reads.
bool nested_too_deeply(YRXMLComplexElement* document) {
  // An explicit stack instead of recursion lets a tree too deep to print still be checked without
  // exhausting the call stack; the document starts at level 0, as in nesting_level.
  std::vector<std::pair<YRXMLComplexElement*, size_t>> pending = {{document, 0}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    // Only elements count: a text node one level past kMaxNestingDepth passes, an element there
    // fails, and the children of a skipped node are still pushed and checked.
    if (level > static_cast<size_t>(kMaxNestingDepth) && holds_settings(node)) return true;
    for (YRXMLComplexElement* child : node->children) {
      if (child != nullptr) pending.emplace_back(child, level + 1);
    }
  }
  return false;
}

// A value read from between single quotes may hold double quotes, which
// would end it early once it is written between double quotes.
void quote_double_quotes(YRXMLComplexElement* root) {
  std::vector<YRXMLComplexElement*> pending = {root};
  while (!pending.empty()) {
    YRXMLComplexElement* element = pending.back();
    pending.pop_back();
    for (const auto& [name, attribute] : element->attributes) {
      if (attribute == nullptr) continue;
      // GetAttribute gives the stored form, not the unescaped value, so only a literal double
      // quote in that form is replaced.
      const std::string value = element->GetAttribute(name, "");
      if (value.find('"') == std::string::npos) continue;
      std::string quoted;
      for (const char c : value) {
        if (c == '"') {
          // A value a"b becomes a&quot;b, which AttributeValue later decodes back to a"b.
          quoted += "&quot;";
        } else {
          quoted += c;
        }
      }
      element->SetAttribute(name, quoted);
    }
    for (YRXMLComplexElement* child : element->children) {
      if (child != nullptr) pending.push_back(child);
    }
  }
}

}  // namespace

// The declaration is the first child, so it prints first; with an empty name there is no base, and
// path and collect calls throw until DBReadFromDisk sets one.
YRXMLDatabase::YRXMLDatabase(const std::string& baseElementName)
    : _document(std::make_unique<YRXML_Document2>()) {
  _document->AppendChild(new YRXML_Declaration2());
  if (baseElementName.empty()) return;
  _baseElementName = baseElementName;
  _base = _append_element(_document.get(), baseElementName);
}

YRXMLDatabase::~YRXMLDatabase() = default;

void YRXMLDatabase::SetValue(const std::string& path, const std::string& value) {
  std::string attribute;
  // With create set, _resolve_path returns an element or throws, so SetAttributeValue never gets
  // null.
  SetAttributeValue(_resolve_path(path, true, attribute), attribute, value);
}

std::string YRXMLDatabase::GetValue(const std::string& path, const std::string& defaultValue) {
  std::string attribute;
  YRXMLComplexElement* element = _resolve_path(path, false, attribute);
  // A missing element on the path and a missing attribute both give the default.
  return element ? AttributeValue(element, attribute, defaultValue) : defaultValue;
}

bool YRXMLDatabase::DBWriteToDisk(const std::string& path) {
  std::cout << "writing: " << path << std::endl;
  // The lock covers the depth check, the printing and the file replacement, so no locked setter
  // changes the tree while it is printed.
  std::lock_guard<std::mutex> lock(_mutex);
  // Elements below the handed-out ones may nest without bound; printing
  // recurses once per level, and the reader would refuse the file.
  if (nested_too_deeply(_document.get())) {
    std::cerr << "cannot write " << path << ": elements nested deeper than "
              << kMaxNestingDepth << std::endl;
    return false;
  }
  std::ostringstream text;
  _document->Print(text);
  std::string failure;
  // On failure the reason is printed and false returned; the tree in memory is untouched.
  if (replace_file_contents(path, text.str(), failure)) return true;
  std::cerr << failure << std::endl;
  return false;
}

void YRXMLDatabase::DBReadFromDisk(const std::string& path,
                                   const YRMissingFileCallback& missingFile) {
  // The callback runs before the lock is taken, so it can call this store's locked methods without
  // deadlocking on the non-recursive mutex.
  if (!file_exists(path) && missingFile) missingFile(path);
  YRDTDSet grammars;
  // The grammar name registered here is the one ParseFile is asked to use below.
  grammars.Add("XMLdocument", new YRDTD_XML());
  std::lock_guard<std::mutex> lock(_mutex);
  YRDTDParser parser;
  // The new tree stays in a local owner until every check passes, so a throw frees it and leaves
  // _document and _base as they were.
  std::unique_ptr<YRXMLComplexElement> document(
      parser.ParseFile(path, kReadChunk, grammars, "XMLdocument", "Document", 0));
  if (!document) fail("no config was found - " + path, __LINE__);
  // A parse that had to repair the file, or that left part of it unseen,
  // read something else than was written; the next write would make the
  // loss final.
  if (!parser.IsWellFormed()) fail("the config is not well-formed XML - " + path, __LINE__);
  quote_double_quotes(document.get());
  _document = std::move(document);
  // The base is the first element child of the document; without one the name becomes empty and
  // path calls throw.
  _base = _document->FirstChildElement(false);
  _baseElementName = _base ? _base->Name() : std::string();
}

void YRXMLDatabase::SetValueLocked(const std::string& path, const std::string& value) {
  std::lock_guard<std::mutex> lock(_mutex);
  // SetValue takes no lock itself, so these wrappers add it.
  SetValue(path, value);
}

std::string YRXMLDatabase::GetValueLocked(const std::string& path,
                                          const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  return GetValue(path, defaultValue);
}

std::string YRXMLDatabase::EnsureValue(const std::string& path, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::string attribute;
  YRXMLComplexElement* element = _resolve_path(path, false, attribute);
  // A value that is there stays untouched, in the form in which it stands in the file.
  if (element && element->HasAttribute(attribute)) {
    return AttributeValue(element, attribute, defaultValue);
  }
  // Calling SetValue with _mutex held does not deadlock, as SetValue never locks, and the lookup
  // and the set form one step for other locked callers; the default is returned as given, not in
  // its escaped form.
  SetValue(path, defaultValue);
  return defaultValue;
}

void YRXMLDatabase::CollectByPath(const std::string& path, YRXMLElementList& list) {
  std::lock_guard<std::mutex> lock(_mutex);
  _collect_by_path(path, list);
}

void YRXMLDatabase::CollectAllByName(const std::string& name, YRXMLElementList& list) {
  std::lock_guard<std::mutex> lock(_mutex);
  // An empty name and a missing base throw the same message.
  if (name.empty() || !_base) fail("the base element must have a length", __LINE__);
  _collect_all_by_name(_base, name, list);
}

// Hands out the set itself without taking the lock.
std::set<std::string>& YRXMLDatabase::Holders() { return _holders; }

std::string YRXMLDatabase::GetStringVariable(const std::string& name,
                                             const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  YRXMLComplexElement* variable = _find_string_variable(name);
  if (!variable) return defaultValue;
  std::ostringstream content;
  // Each child prints as markup, so child elements come back as tags; a variable with no children
  // gives the empty string, not the default.
  for (YRXMLComplexElement* child : variable->children) child->Print(content);
  return content.str();
}

bool YRXMLDatabase::HasStringVariable(const std::string& name) {
  std::lock_guard<std::mutex> lock(_mutex);
  return _find_string_variable(name) != nullptr;
}

std::string YRXMLDatabase::AttributeValue(YRXMLComplexElement* element, const std::string& name,
                                          const std::string& defaultValue) {
  // Checking first keeps the default from being unescaped; a stored a&amp;b comes back as a&b.
  if (!element->HasAttribute(name)) return defaultValue;
  return unescape_attribute_value(element->GetAttribute(name, defaultValue));
}

void YRXMLDatabase::SetAttributeValue(YRXMLComplexElement* element, const std::string& name,
                                      const std::string& value) {
  // The value 1<2 is stored as 1&lt;2, so quotes and markup characters cannot end or break the
  // attribute.
  element->SetAttribute(name, escape_attribute_value(value));
}

YRXMLComplexElement* YRXMLDatabase::_resolve_path(const std::string& path, bool create,
                                                  std::string& attribute) {
  if (_baseElementName.empty() || !_base) fail("the base element must have a length", __LINE__);
  const YRStringList names = split_string(path, ".");
  // A path needs an element and an attribute: "port" alone throws, "kolvey.port" gives element
  // kolvey and attribute port.
  if (names.size() < 2) fail("the element and attribute name can't be empty", __LINE__);
  if (create) {
    for (const std::string& name : names) {
      // Names are checked only when creating, so a lookup with an odd name just finds nothing
      // instead of throwing.
      if (!yrmarkup::IsXMLName(name)) {
        fail("not an XML name: \"" + name + "\" in " + path, __LINE__);
      }
    }
  }
  attribute = names.back();
  const size_t elementNames = names.size() - 1;
  YRXMLComplexElement* element = _base;
  size_t found = 0;
  // Stops at the first name that neither the current element nor any of its children bears; found
  // counts the names matched.
  for (; found < elementNames; ++found) {
    YRXMLComplexElement* next = _step(element, names[found]);
    if (!next) break;
    element = next;
  }
  if (found == elementNames) return element;
  if (!create) return nullptr;
  // A name equal to the one before stays on the element just made.
  size_t made = 0;
  for (size_t i = found; i < elementNames; ++i) {
    if (names[i] != (i == found ? element->Name() : names[i - 1])) ++made;
  }
  // Checked before anything is appended, so a path that throws leaves the tree unchanged.
  if (nesting_level(element) + made > static_cast<size_t>(kMaxNestingDepth)) {
    fail("the path nests deeper than " + std::to_string(kMaxNestingDepth) + " elements",
         __LINE__);
  }
  for (size_t i = found; i < elementNames; ++i) {
    if (element->Name() != names[i]) element = _append_element(element, names[i]);
  }
  return element;
}

void YRXMLDatabase::_collect_all_by_name(YRXMLComplexElement* root, const std::string& name,
                                         YRXMLElementList& list) {
  std::vector<YRXMLComplexElement*> pending = {root};
  while (!pending.empty()) {
    YRXMLComplexElement* element = pending.back();
    pending.pop_back();
    if (element->Name() == name) list.push_back(element);
    // Children are pushed in reverse so they pop in document order.
    for (auto child = element->children.rbegin(); child != element->children.rend(); ++child) {
      if (*child != nullptr) pending.push_back(*child);
    }
  }
}

YRXMLComplexElement* YRXMLDatabase::_append_element(YRXMLComplexElement* parent,
                                                    const std::string& name) {
  // An element read as "<x/>" prints no children unless it is opened up.
  parent->SetSelfClosing(false);
  // The returned pointer is the one callers continue from when building a path.
  return parent->AppendChild(new YRXMLGenericElement(name));
}

YRXMLComplexElement* YRXMLDatabase::_step(YRXMLComplexElement* element, const std::string& name) {
  // Matching the element's own name lets a path repeat a name or start with the base's name: with
  // base cfg, "cfg.port" resolves to the base itself.
  if (element->Name() == name) return element;
  for (YRXMLComplexElement* child : element->children) {
    // Only the first matching child is reached; later elements of the same name cannot be
    // addressed by path.
    if (holds_settings(child) && child->Name() == name) return child;
  }
  return nullptr;
}

void YRXMLDatabase::_collect_by_path(const std::string& path, YRXMLElementList& list) {
  if (path.empty() || !_base) fail("the base element must have a length", __LINE__);
  const YRStringList names = split_string(path, ".");
  if (names.empty()) fail("the element name can't be empty", __LINE__);
  YRXMLComplexElement* element = _base;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    element = _step(element, names[i]);
    // A name that leads nowhere leaves the list as it was, without throwing.
    if (!element) return;
  }
  const std::string& last = names.back();
  if (element->Name() == last) list.push_back(element);
  for (YRXMLComplexElement* child : element->children) {
    if (holds_settings(child) && child->Name() == last) list.push_back(child);
  }
}

YRXMLComplexElement* YRXMLDatabase::_find_string_variable(const std::string& name) {
  YRXMLElementList variables;
  _collect_by_path(kStringVariablePath, variables);
  for (YRXMLComplexElement* variable : variables) {
    // Compares the unescaped name; a variable without a name attribute compares as empty, so an
    // empty name finds it.
    if (AttributeValue(variable, "name", "") == name) return variable;
  }
  return nullptr;
}
