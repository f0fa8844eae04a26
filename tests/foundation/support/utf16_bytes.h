#pragma once
// Documents in UTF-16, as a test writes them.
#include <string>

/// The text's UTF-16 bytes, little- or big-endian, without a byte-order mark.
std::string utf16_bytes(const std::u16string& text, bool littleEndian);
