#include "css/yrcssinspector.h"

#include "css/yrcsstable.h"

namespace {

/// "-webkit-", "-moz-" or "-o-" anywhere in the name. Custom property names
/// are made of hyphenated words, so the name is read once, from hyphen to
/// hyphen, and a prefix is compared only where its first letter follows.
bool has_vendor_prefix(std::string_view name) {
  for (size_t hyphen = name.find('-'); hyphen != std::string_view::npos;
       hyphen = name.find('-', hyphen + 1)) {
    const std::string_view rest = name.substr(hyphen);
    if (rest.size() < 3) return false;
    std::string_view prefix;
    switch (rest[1]) {
      case 'w': prefix = "-webkit-"; break;
      case 'm': prefix = "-moz-"; break;
      case 'o': prefix = "-o-"; break;
      default: continue;
    }
    if (rest.substr(0, prefix.size()) == prefix) return true;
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

// The maps key on views into the constant table, so building an inspector
// copies no text: the re-output builds several per document.
YRCSSInspector::YRCSSInspector() {
  for (const YRCSSTableRow& row : cssPropertyRows) {
    properties.emplace(row.name, YRCSSPropertyFactory(this, row.name, row.grammar));
    propertyCheckers.emplace(row.name, nullptr);
  }
  for (const YRCSSTableRow& row : cssHelperRows) {
    helpers.emplace(row.name, YRCSSPropertyFactory(this, row.name, row.grammar));
    helperCheckers.emplace(row.name, nullptr);
  }
  // Once every name is in: classifying a grammar word asks HasProperty.
  for (auto& [name, checker] : propertyCheckers) checker = properties.at(name)();
  for (auto& [name, checker] : helperCheckers) checker = helpers.at(name)();
}

const YRCSSBaseclassProperty* YRCSSInspector::Checker(std::string_view name,
                                                      bool helpersToo) const {
  auto found = propertyCheckers.find(name);
  if (found != propertyCheckers.end()) return found->second.get();
  if (!helpersToo) return nullptr;
  found = helperCheckers.find(name);
  return found == helperCheckers.end() ? nullptr : found->second.get();
}

bool YRCSSInspector::HasProperty(std::string_view name) const {
  return propertyCheckers.count(name) > 0;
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
