#include "framework/yrxmldatabase.h"

#include <iostream>
#include <sstream>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrpath.h"
#include "foundation/yrstring.h"
#include "framework/yrfilecontent.h"
#include "framework/yrxmldeclaration.h"
#include "framework/yrxmlvalues.h"
#include "model/yrxmldocument.h"
#include "parser/yrdtdparser.h"
#include "parser/yrxmlgrammar.h"

namespace {

constexpr uint32_t kReadChunk = 32000;
const std::string kStringVariablePath = "project.stringvariables.stringvariable";

[[noreturn]] void fail(const std::string& message, int line) {
  throw YRException(message, line, "yrxmldatabase");
}

// Text, comments and processing instructions hold no settings: a path never
// walks into them, even when a name matches their tag.
bool holds_settings(YRXMLComplexElement* node) {
  return node != nullptr && !node->IsText() && dynamic_cast<YRXML_Comment2*>(node) == nullptr &&
         dynamic_cast<YRXML_ProcInst2*>(node) == nullptr;
}

bool is_name_start(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Names that print back into a file that reads as the same elements.
bool is_xml_name(const std::string& name) {
  if (name.empty() || !is_name_start(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (!is_name_start(byte) && !(byte >= '0' && byte <= '9') && byte != '-' && byte != '.') {
      return false;
    }
  }
  return true;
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
      const std::string value = element->GetAttribute(name, "");
      if (value.find('"') == std::string::npos) continue;
      std::string quoted;
      for (const char c : value) {
        if (c == '"') {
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
  SetAttributeValue(_resolve_path(path, true, attribute), attribute, value);
}

std::string YRXMLDatabase::GetValue(const std::string& path, const std::string& defaultValue) {
  std::string attribute;
  YRXMLComplexElement* element = _resolve_path(path, false, attribute);
  return element ? AttributeValue(element, attribute, defaultValue) : defaultValue;
}

bool YRXMLDatabase::DBWriteToDisk(const std::string& path) {
  std::cout << "writing: " << path << std::endl;
  std::lock_guard<std::mutex> lock(_mutex);
  std::ostringstream text;
  _document->Print(text);
  std::string failure;
  if (replace_file_contents(path, text.str(), failure)) return true;
  std::cerr << failure << std::endl;
  return false;
}

void YRXMLDatabase::DBReadFromDisk(const std::string& path,
                                   const YRMissingFileCallback& missingFile) {
  if (!file_exists(path) && missingFile) missingFile(path);
  YRDTDSet grammars;
  grammars.Add("XMLdocument", new YRDTD_XML());
  std::lock_guard<std::mutex> lock(_mutex);
  YRDTDParser parser;
  std::unique_ptr<YRXMLComplexElement> document(
      parser.ParseFile(path, kReadChunk, grammars, "XMLdocument", "Document", 0));
  if (!document) fail("no config was found - " + path, __LINE__);
  quote_double_quotes(document.get());
  _document = std::move(document);
  _base = _document->FirstChildElement(false);
  _baseElementName = _base ? _base->Name() : std::string();
}

void YRXMLDatabase::SetValueLocked(const std::string& path, const std::string& value) {
  std::lock_guard<std::mutex> lock(_mutex);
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
  SetValue(path, defaultValue);
  return defaultValue;
}

void YRXMLDatabase::CollectByPath(const std::string& path, YRXMLElementList& list) {
  std::lock_guard<std::mutex> lock(_mutex);
  _collect_by_path(path, list);
}

void YRXMLDatabase::CollectAllByName(const std::string& name, YRXMLElementList& list) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (name.empty() || !_base) fail("the base element must have a length", __LINE__);
  _base->CollectByName(name, list, -1);
}

std::set<std::string>& YRXMLDatabase::Holders() { return _holders; }

std::string YRXMLDatabase::GetStringVariable(const std::string& name,
                                             const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  YRXMLComplexElement* variable = _find_string_variable(name);
  if (!variable) return defaultValue;
  std::ostringstream content;
  for (YRXMLComplexElement* child : variable->children) child->Print(content);
  return content.str();
}

bool YRXMLDatabase::HasStringVariable(const std::string& name) {
  std::lock_guard<std::mutex> lock(_mutex);
  return _find_string_variable(name) != nullptr;
}

std::string YRXMLDatabase::AttributeValue(YRXMLComplexElement* element, const std::string& name,
                                          const std::string& defaultValue) {
  if (!element->HasAttribute(name)) return defaultValue;
  return unescape_attribute_value(element->GetAttribute(name, defaultValue));
}

void YRXMLDatabase::SetAttributeValue(YRXMLComplexElement* element, const std::string& name,
                                      const std::string& value) {
  element->SetAttribute(name, escape_attribute_value(value));
}

YRXMLComplexElement* YRXMLDatabase::_resolve_path(const std::string& path, bool create,
                                                  std::string& attribute) {
  if (_baseElementName.empty() || !_base) fail("the base element must have a length", __LINE__);
  const YRStringList names = split_string(path, ".");
  if (names.size() < 2) fail("the element and attribute name can't be empty", __LINE__);
  if (create) {
    for (const std::string& name : names) {
      if (!is_xml_name(name)) fail("not an XML name: \"" + name + "\" in " + path, __LINE__);
    }
  }
  attribute = names.back();
  YRXMLComplexElement* element = _base;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    YRXMLComplexElement* next = _step(element, names[i]);
    if (!next && !create) return nullptr;
    element = next ? next : _append_element(element, names[i]);
  }
  return element;
}

YRXMLComplexElement* YRXMLDatabase::_append_element(YRXMLComplexElement* parent,
                                                    const std::string& name) {
  // An element read as "<x/>" prints no children unless it is opened up.
  parent->SetSelfClosing(false);
  return parent->AppendChild(new YRXMLGenericElement(name));
}

YRXMLComplexElement* YRXMLDatabase::_step(YRXMLComplexElement* element, const std::string& name) {
  if (element->Name() == name) return element;
  for (YRXMLComplexElement* child : element->children) {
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
    if (AttributeValue(variable, "name", "") == name) return variable;
  }
  return nullptr;
}
