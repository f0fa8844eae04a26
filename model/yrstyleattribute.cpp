#include "model/yrstyleattribute.h"

#include "css/yrcssinspector.h"
#include "css/yrcssproperty.h"
#include "foundation/yrexception.h"
#include "foundation/yrstring.h"

YRStyleAttribute::YRStyleAttribute() = default;

YRStyleAttribute::~YRStyleAttribute() = default;

bool YRStyleAttribute::IsSet() { return !_properties.empty(); }

void YRStyleAttribute::Print(std::ostream& out) {
  for (const auto& property : _properties) {
    out << property->GetName() << ":" << property->GetValue() << "; ";
  }
}

const std::string& YRStyleAttribute::Assign(const std::string& text) {
  // Only blanks are trimmed: a tab stays part of a name, which then matches nothing.
  static const std::string kBlank = " ";
  for (const std::string& piece : split_string(text, ";")) {
    const YRStringList parts = split_string(trim(piece, kBlank), ":");
    if (parts.empty()) continue;
    // A value holding a colon itself (a URL with a scheme) fails here too.
    if (parts.size() != 2) {
      throw YRException("style syntax wrong at: >" + text + "< ", __LINE__, "YRStyleAttribute");
    }
    std::unique_ptr<YRCSSBaseclassProperty> property =
        globalCSSInspector().CreateProperty(trim(parts[0], kBlank));
    if (!property) continue;
    property->SetValue(trim(parts[1], kBlank));
    _properties.push_back(std::move(property));
  }
  return empty_text;
}

const char* YRStyleAttribute::Assign(const char* text) {
  if (text != nullptr && *text != '\0') Assign(std::string(text));
  return text;
}
