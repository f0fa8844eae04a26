#include "css/yrcssinspector.h"

#include "css/yrcsstable.h"

YRCSSPropertyFactory::YRCSSPropertyFactory(const YRCSSInspector* owner, std::string_view name,
                                           std::string_view grammar)
    : _owner(owner), _name(name), _grammar(grammar) {}

std::unique_ptr<YRCSSBaseclassProperty> YRCSSPropertyFactory::operator()() const {
  return std::make_unique<YRCSSBaseclassProperty>(_owner, std::string(_name), std::string(_grammar));
}

// The maps key on views into the constant table, so building an inspector
// copies no text: the re-output builds several per document.
YRCSSInspector::YRCSSInspector()
    : futureProperties{"animation", "background", "border-top", "box-shadow", "transition"} {
  for (const YRCSSTableRow& row : cssPropertyRows)
    properties.emplace(row.name, YRCSSPropertyFactory(this, row.name, row.grammar));
  for (const YRCSSTableRow& row : cssHelperRows)
    helpers.emplace(row.name, YRCSSPropertyFactory(this, row.name, row.grammar));
  // After the factories: classifying a grammar word asks HasProperty.
  for (const auto& [name, factory] : properties) propertyCheckers.emplace(name, factory());
  for (const auto& [name, factory] : helpers) helperCheckers.emplace(name, factory());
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
  return properties.find(name) != properties.end();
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
  return std::string(ErrorMessageView(name, message));
}

std::string_view YRCSSInspector::ErrorMessageView(std::string_view name,
                                                  std::string_view message) const {
  if (futureProperties.count(name) > 0 || name.find("-webkit-") != std::string_view::npos ||
      name.find("-moz-") != std::string_view::npos || name.find("-o-") != std::string_view::npos)
    return kCSSFutureMessage;
  return message;
}

const std::set<std::string>& cssColorNames() {
  static const std::set<std::string> names(std::begin(cssColorNameList), std::end(cssColorNameList));
  return names;
}

const YRCSSInspector& globalCSSInspector() {
  static YRCSSInspector inspector;
  return inspector;
}
