#pragma once
// Reads one setting out of a small XML file.

#include <string>

/// The attribute of the first `third` element inside the one `second` element
/// inside the first `first` element of the file (each search includes the
/// element it starts from). Any failure gives the default: a file that is
/// missing, empty, malformed or needed repair, that holds a second root
/// element, text outside the root or an attribute given twice in a tag; no
/// such element, more than one `second` element, no such attribute. Never
/// throws.
std::string readxmlsetting(const std::string& path, const std::string& first,
                           const std::string& second, const std::string& third,
                           const std::string& attributeName, const std::string& defaultText);
