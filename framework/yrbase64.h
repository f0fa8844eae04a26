#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding) for stored resources.

#include <cstdint>
#include <ostream>
#include <string>

class YRByteBuffer;

/// Writes the base64 form of the bytes with a line break after every 76
/// characters, so an output whose length is a multiple of 76 ends with one.
void ToBase64(const void* bytes, uint32_t length, std::ostream& out);

/// Appends the decoded bytes. Characters outside the alphabet (line breaks,
/// blanks) are skipped; an incomplete group at the end gives no bytes.
void FromBase64(const std::string& text, YRByteBuffer& buffer);
