#pragma once
// Form data of a request: URL-encoded pairs from a query or a body, and
// multipart bodies with uploaded files. Each field goes into the parameters;
// a trace of every field goes into the header fields under "#formulardata"
// keys ("#formulardata" the count, "#formulardata<i>lhv" / "rhv" name and value).

#include <map>
#include <string>
#include <string_view>

#include "foundation/yrbytebuffer.h"

/// Replaces the parameters by the fields of the text (URL-encoded) or of
/// the body (multipart), as the header field "content-type" says. An
/// uploaded file's name goes under the field's name followed by ".filename".
/// Empty URL-encoded pieces make no field. False when the form would make
/// more than yrhttp::kMaxFormFields entries; those before the limit are kept.
bool yr_parse_form_data(std::map<std::string, std::string>& headerFields,
                        std::map<std::string, std::string>& parameters, std::string_view text,
                        const YRByteBuffer& body);

/// Decodes "+" and %XX escapes; each escape is read as one Latin-1
/// character and written as UTF-8 (%00 and unreadable escapes vanish).
std::string urldecode(std::string_view text);
