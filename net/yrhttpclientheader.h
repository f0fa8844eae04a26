#pragma once
// Reading the parts of a response header (or of a multipart part header) that
// the HTTP client acts on. Fields are matched by whole name, so a
// "Content-Location" is never taken for a "Location".

#include <cstdint>
#include <optional>
#include <string>

/// The value of the first field called `lowerName` (compared without case)
/// in the lines after the header's first line, without the blanks around it.
std::optional<std::string> client_header_field(const std::string& header,
                                               const std::string& lowerName);

/// Outcome of reading the length that a header announces.
enum class YRContentLength { Missing, Read, NotANumber, Differing, TooLarge };

/// Reads every Content-Length field of the header (or part header): one
/// decimal number with blanks around it, or that number repeated in a list
/// or in several fields. Any other value frames the body otherwise for some
/// peer, so none of it is read as a length.
YRContentLength client_content_length(const std::string& header, uint32_t& length);

/// The status code after the first space of the status line; none when no
/// digit follows or the number does not fit.
std::optional<uint32_t> client_header_status(const std::string& header);

/// The reason phrase after the status code, without the blanks around it;
/// "" when there is none.
std::string client_header_reason(const std::string& header);

/// Outcome of reading a chunk-size line.
enum class YRChunkSize { Read, NoDigit, TooLarge };

/// Reads the hexadecimal number at the start of a chunk-size line (extensions
/// after it are ignored). TooLarge when it would not fit 32 bits with the two
/// bytes of the chunk's closing line end added.
YRChunkSize client_chunk_size(const std::string& line, uint32_t& size);

/// True when `text` holds a control character, a blank or DEL: such a text
/// would change the request line or add lines to the request.
bool client_has_control_or_blank(const std::string& text);
