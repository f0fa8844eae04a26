#pragma once
// The CSS checker's front door: makes property objects by name from the
// property table and checks declarations.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "css/yrcssproperty.h"

/// The text of a failed declaration check when no softer text applies.
inline constexpr char kCSSCheckFailedMessage[] =
    "CSS property is not well assigned or has an syntax error.";
/// The softer text for properties not yet judged fully and for vendor prefixes.
inline constexpr char kCSSFutureMessage[] =
    "the CSS property will be implemented in the future; the expression might be ok.";

/// kCSSCheckFailedMessage as a constant that lives as long as the process,
/// for texts that refer to it.
const std::string& cssCheckFailedText();

class YRCSSInspector;

/// Makes a new property object from one table row, tied to its inspector.
class YRCSSPropertyFactory {
 public:
  YRCSSPropertyFactory(const YRCSSInspector* owner, std::string_view name, std::string_view grammar);
  std::unique_ptr<YRCSSBaseclassProperty> operator()() const;

 private:
  const YRCSSInspector* _owner;
  std::string_view _name;
  std::string_view _grammar;
};

/// The shared checkers of one table by name. Open addressing on a hash of a
/// name's length and three of its bytes: the re-output asks once per
/// declaration, and the names a style sheet uses most that are not in the
/// table (custom properties) mostly stop at the first empty slot.
class YRCSSCheckerTable {
 public:
  /// Room for `count` names, the table kept at most half full.
  explicit YRCSSCheckerTable(size_t count);
  /// A name not yet in the table; the view must outlive the table.
  void Add(std::string_view name, std::unique_ptr<const YRCSSBaseclassProperty> checker);
  /// Null for a name not in the table.
  const YRCSSBaseclassProperty* Find(std::string_view name) const;

 private:
  struct Slot {
    std::string_view name;
    std::unique_ptr<const YRCSSBaseclassProperty> checker;  // null: an empty slot
  };
  size_t _first_slot(std::string_view name) const;

  std::vector<Slot> _slots;
  unsigned _hashShift;  // keeps the high bits of a hash: as many as index the slots
};

/// Holds one factory per property and helper row, and one object per row
/// built up front for the checks, so a check parses no grammar. The objects
/// keep a pointer to it, so it is neither copied nor moved and must outlive
/// them. Read-only once built, so one inspector may serve several threads.
class YRCSSInspector {
 public:
  YRCSSInspector();
  YRCSSInspector(const YRCSSInspector&) = delete;
  YRCSSInspector& operator=(const YRCSSInspector&) = delete;

  /// True for the property names of the table; helper names answer false.
  bool HasProperty(std::string_view name) const;
  /// A new object for a property name, or null (helpers included).
  std::unique_ptr<YRCSSBaseclassProperty> CreateProperty(const std::string& name) const;
  /// A new object for a property or, failing that, a helper name, or null.
  std::unique_ptr<YRCSSBaseclassProperty> CreatePropertyOrHelper(const std::string& name) const;
  /// False for an unknown name (the value is then left as it was); otherwise
  /// the value check, which normalises the caller's value in place.
  bool CheckProperty(std::string_view name, std::string& value) const;
  /// The softer text for properties not yet judged fully and for vendor
  /// prefixes; otherwise the message passed in (callers pass
  /// kCSSCheckFailedMessage when they have nothing more specific).
  std::string ErrorMessage(const std::string& name, const std::string& message) const;
  /// ErrorMessage's answer to kCSSCheckFailedMessage without a copy, as a
  /// constant that lives as long as the process, for texts that refer to it.
  const std::string& RejectionMessage(std::string_view name) const;
  /// The shared object that checks values of a property row or (with
  /// `helpersToo`), failing that, of a helper row; null for neither.
  const YRCSSBaseclassProperty* Checker(std::string_view name, bool helpersToo) const;

 private:
  using FactoryMap = std::map<std::string_view, YRCSSPropertyFactory, std::less<>>;

  FactoryMap properties;
  FactoryMap helpers;
  YRCSSCheckerTable propertyCheckers;
  YRCSSCheckerTable helperCheckers;
};

/// The 140 lower-case CSS colour names; built on first use.
const std::set<std::string>& cssColorNames();

/// The process-wide inspector; built on first use, safe from any thread.
const YRCSSInspector& globalCSSInspector();
