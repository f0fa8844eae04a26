#pragma once
// Attribute values of the XML store's files. Values are kept in the form in
// which they stand in the file, so that a file read and written again keeps
// its bytes; these convert between that form and the value itself.

#include <string>

/// "&", "<", ">" and the double quote as entity references.
std::string escape_attribute_value(const std::string& value);

/// Decodes the five predefined entities and decimal or hexadecimal character
/// references (as UTF-8); any other "&" stays as it is.
std::string unescape_attribute_value(const std::string& text);
