#pragma once
// A small key-value store held as an XML document in memory and in a file.
// A key is a dotted path: element names below the base element, the
// attribute name last ("kolvey.port" is the attribute port of the element
// kolvey below the base element). Values are texts of any bytes; in the file
// they stand escaped, so every value reads back as it was set.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "model/yrelement.h"

/// Called by DBReadFromDisk with the path of a file that does not exist; it
/// may create the file, which is then read.
using YRMissingFileCallback = std::function<void(const std::string& path)>;

class YRXMLDatabase {
 public:
  /// A document with the XML declaration and, for a non-empty name, a base
  /// element of that name. Without one every path operation throws until a
  /// file has been read.
  explicit YRXMLDatabase(const std::string& baseElementName);
  YRXMLDatabase(const YRXMLDatabase&) = delete;
  YRXMLDatabase& operator=(const YRXMLDatabase&) = delete;

  /// Sets the attribute, creating the missing elements on the way. Names that
  /// the reader would not read back, and paths that would nest elements
  /// deeper than it reads, throw before anything is created. Not locked.
  virtual void SetValue(const std::string& path, const std::string& value);
  /// The attribute's value, or the default when the path leads nowhere. Not locked.
  virtual std::string GetValue(const std::string& path, const std::string& defaultValue);
  /// Deletes the document; nothing is written.
  virtual ~YRXMLDatabase();
  /// Writes the document to the file so that a reader sees the old or the new
  /// file whole, never a part. False when it could not be written, or when
  /// elements nest deeper than the reader reads (the old file is then as it
  /// was); the reason goes to standard error.
  virtual bool DBWriteToDisk(const std::string& path);
  /// Replaces the document with the file's. A missing file is first handed to
  /// the callback; a file that still cannot be read throws YRException
  /// "no config was found - " and the path, a rejected one the parser's
  /// exception, and one that the parse had to repair, or that holds a second
  /// root element, text outside the root or an attribute given twice in a
  /// tag, "the config is not well-formed XML - " and the path. Either way the
  /// document in memory stays as it was.
  virtual void DBReadFromDisk(const std::string& path,
                              const YRMissingFileCallback& missingFile = {});
  virtual void SetValueLocked(const std::string& path, const std::string& value);
  virtual std::string GetValueLocked(const std::string& path, const std::string& defaultValue);
  /// The value, set to the default first when the attribute is missing; one locked step.
  virtual std::string EnsureValue(const std::string& path, const std::string& defaultValue);
  /// Walks all but the last name of the path from the base element and appends
  /// the element reached and its direct children that bear the last name.
  virtual void CollectByPath(const std::string& path, YRXMLElementList& list);
  /// Appends every element of the name in the base element's subtree, itself included.
  virtual void CollectAllByName(const std::string& name, YRXMLElementList& list);
  /// Names under which the store is held open.
  virtual std::set<std::string>& Holders();
  /// The content of the project string variable of that name as markup, or the default.
  virtual std::string GetStringVariable(const std::string& name, const std::string& defaultValue);
  virtual bool HasStringVariable(const std::string& name);

  /// The value of an element's attribute as set, for elements that the
  /// collecting operations hand out; the default when there is none.
  static std::string AttributeValue(YRXMLComplexElement* element, const std::string& name,
                                    const std::string& defaultValue);
  /// Sets an element's attribute to the value, as SetValue does.
  static void SetAttributeValue(YRXMLComplexElement* element, const std::string& name,
                                const std::string& value);

 protected:
  /// Appends every element of the name in the root's subtree, the root
  /// included, in document order; without recursion, as trees may be deep.
  static void _collect_all_by_name(YRXMLComplexElement* root, const std::string& name,
                                   YRXMLElementList& list);
  /// A new element as the store makes them, appended to the parent.
  static YRXMLComplexElement* _append_element(YRXMLComplexElement* parent,
                                              const std::string& name);

  std::string _baseElementName;
  std::unique_ptr<YRXMLComplexElement> _document;
  YRXMLComplexElement* _base = nullptr;  // inside _document
  std::set<std::string> _holders;
  std::mutex _mutex;

 private:
  /// The element the path's element names lead to, or null; `attribute`
  /// receives the last name. With `create` the missing elements are made.
  /// Throws "the base element must have a length" without a base element.
  YRXMLComplexElement* _resolve_path(const std::string& path, bool create,
                                     std::string& attribute);
  /// The element itself when it bears the name, else its first such child.
  static YRXMLComplexElement* _step(YRXMLComplexElement* element, const std::string& name);
  /// CollectByPath; the caller holds the lock.
  void _collect_by_path(const std::string& path, YRXMLElementList& list);
  /// The first project string variable of that name, or null; the caller holds the lock.
  YRXMLComplexElement* _find_string_variable(const std::string& name);
};
