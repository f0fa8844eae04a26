#include "css/yrcssinspector.h"

#include <cstdint>
#include <utility>

#include "css/yrcsstable.h"

namespace {

/// "-webkit-", "-moz-" or "-o-" anywhere in the name. Custom property names
/// are made of hyphenated words, so the name is read once, and a prefix is
/// compared only where its first letter follows a hyphen.
bool has_vendor_prefix(std::string_view name) {
  // The shortest prefix, "-o-", has three bytes.
  for (size_t hyphen = 0; hyphen + 3 <= name.size(); ++hyphen) {
    if (name[hyphen] != '-') continue;
    std::string_view prefix;
    switch (name[hyphen + 1]) {
      case 'w': prefix = "-webkit-"; break;
      case 'm': prefix = "-moz-"; break;
      case 'o': prefix = "-o-"; break;
      default: continue;
    }
    if (name.substr(hyphen, prefix.size()) == prefix) return true;
  }
  return false;
}

/// Properties whose checks are not yet complete: a rejection may be wrong.
constexpr std::string_view kFutureProperties[] = {"animation", "background", "border-top",
                                                  "box-shadow", "transition"};

bool takes_future_message(std::string_view name) {
  for (const std::string_view future : kFutureProperties) {
    if (name == future) return true;
  }
  return has_vendor_prefix(name);
}

}  // namespace

YRCSSPropertyFactory::YRCSSPropertyFactory(const YRCSSInspector* owner, std::string_view name,
                                           std::string_view grammar)
    : _owner(owner), _name(name), _grammar(grammar) {}

std::unique_ptr<YRCSSBaseclassProperty> YRCSSPropertyFactory::operator()() const {
  return std::make_unique<YRCSSBaseclassProperty>(_owner, std::string(_name), std::string(_grammar));
}

YRCSSCheckerTable::YRCSSCheckerTable(size_t count) {
  size_t slots = 2;
  unsigned bits = 1;
  for (; slots < 2 * count; slots *= 2) ++bits;
  _slots.resize(slots);
  _hashShift = 64 - bits;
}

size_t YRCSSCheckerTable::_first_slot(std::string_view name) const {
  if (name.empty()) return 0;
  uint64_t hash = name.size();
  for (const char byte : {name.front(), name[name.size() / 2], name.back()}) {
    hash = hash * 131 + static_cast<unsigned char>(byte);
  }
  // Fibonacci hashing: the multiplication spreads the few bytes over the high bits.
  return static_cast<size_t>((hash * 0x9E3779B97F4A7C15u) >> _hashShift);
}

void YRCSSCheckerTable::Add(std::string_view name,
                            std::unique_ptr<const YRCSSBaseclassProperty> checker) {
  const size_t mask = _slots.size() - 1;
  size_t at = _first_slot(name);
  while (_slots[at].checker != nullptr) at = (at + 1) & mask;
  _slots[at] = {name, std::move(checker)};
}

const YRCSSBaseclassProperty* YRCSSCheckerTable::Find(std::string_view name) const {
  const size_t mask = _slots.size() - 1;
  for (size_t at = _first_slot(name);; at = (at + 1) & mask) {
    const Slot& slot = _slots[at];
    if (slot.checker == nullptr) return nullptr;
    if (slot.name == name) return slot.checker.get();
  }
}

// The maps key on views into the constant table, so building an inspector
// copies no text: the re-output builds several per document.
YRCSSInspector::YRCSSInspector()
    : propertyCheckers(std::size(cssPropertyRows)), helperCheckers(std::size(cssHelperRows)) {
  for (const YRCSSTableRow& row : cssPropertyRows) {
    properties.emplace(row.name, YRCSSPropertyFactory(this, row.name, row.grammar));
  }
  for (const YRCSSTableRow& row : cssHelperRows) {
    helpers.emplace(row.name, YRCSSPropertyFactory(this, row.name, row.grammar));
  }
  // Once every name is in: classifying a grammar word asks HasProperty.
  for (const auto& [name, factory] : properties) propertyCheckers.Add(name, factory());
  for (const auto& [name, factory] : helpers) helperCheckers.Add(name, factory());
}

const YRCSSBaseclassProperty* YRCSSInspector::Checker(std::string_view name,
                                                      bool helpersToo) const {
  if (const YRCSSBaseclassProperty* property = propertyCheckers.Find(name)) return property;
  return helpersToo ? helperCheckers.Find(name) : nullptr;
}

bool YRCSSInspector::HasProperty(std::string_view name) const {
  return properties.count(name) > 0;
}

std::unique_ptr<YRCSSBaseclassProperty> YRCSSInspector::CreateProperty(const std::string& name) const {
  const auto found = properties.find(name);
  if (found == properties.end()) return nullptr;
  return found->second();
}

std::unique_ptr<YRCSSBaseclassProperty> YRCSSInspector::CreatePropertyOrHelper(
    const std::string& name) const {
  if (auto property = CreateProperty(name)) return property;
  const auto found = helpers.find(name);
  if (found == helpers.end()) return nullptr;
  return found->second();
}

bool YRCSSInspector::CheckProperty(std::string_view name, std::string& value) const {
  const YRCSSBaseclassProperty* property = Checker(name, false);
  return property != nullptr && property->CheckValue(value);
}

std::string YRCSSInspector::ErrorMessage(const std::string& name, const std::string& message) const {
  return takes_future_message(name) ? kCSSFutureMessage : message;
}

const std::string& YRCSSInspector::RejectionMessage(std::string_view name) const {
  static const std::string future = kCSSFutureMessage;
  return takes_future_message(name) ? future : cssCheckFailedText();
}

const std::string& cssCheckFailedText() {
  static const std::string failed = kCSSCheckFailedMessage;
  return failed;
}

const std::set<std::string>& cssColorNames() {
  static const std::set<std::string> names(std::begin(cssColorNameList), std::end(cssColorNameList));
  return names;
}

const YRCSSInspector& globalCSSInspector() {
  static YRCSSInspector inspector;
  return inspector;
}
