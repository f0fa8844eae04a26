#include "model/yrstyleattribute.h"

#include "css/yrcssinspector.h"
#include "css/yrcssproperty.h"
#include "css/yrstyledeclarations.h"
#include "foundation/yrcharacterreferences.h"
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
  // Cut as a browser reads the attribute, after its references: the ";" of
  // a "&quot;" ends nothing. Values keep their bytes as written, so that the
  // printed attribute stays what it was.
  const YRReadReferences read(text);
  YRStyleDeclarationCutter declarations(read.Text());
  while (const std::optional<YRStyleDeclaration> declaration = declarations.Next()) {
    if (declaration->IsBlank()) continue;
    if (!declaration->HasColon()) {
      throw YRException("style syntax wrong at: >" + text + "< ", __LINE__, "YRStyleAttribute");
    }
    std::unique_ptr<YRCSSBaseclassProperty> property =
        globalCSSInspector().CreateProperty(std::string(declaration->name.Of(read.Text())));
    if (!property) continue;
    const YRStyleDeclaration::Range& value = declaration->value;
    property->SetValue(std::string(read.WrittenRange(value.begin, value.end)));
    _properties.push_back(std::move(property));
  }
  return empty_text;
}

const char* YRStyleAttribute::Assign(const char* text) {
  if (text != nullptr && *text != '\0') Assign(std::string(text));
  return text;
}
