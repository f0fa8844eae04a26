#pragma once
// The encoding of a document (HTML page or style sheet) as a browser finds
// it, and the document turned into UTF-8. In order: a byte-order mark, the
// charset of the transport's Content-Type, an "@charset" rule at the start
// of a sheet, a meta element in the first bytes of a page; without any of
// them, UTF-8 when the bytes are valid UTF-8, else windows-1252.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/yrtextencoding.h"

namespace yrencoding {
/// Only this many first bytes are searched for a meta element that declares the encoding.
constexpr size_t kMetaSearchBytes = 1024;
}  // namespace yrencoding

struct YRDocumentEncoding {
  YRTextEncoding encoding;
  /// The byte-order mark's length; 0 without one.
  size_t byteOrderMarkBytes = 0;
};

/// The encoding named by the "charset" parameter of a Content-Type value or
/// of a meta element's "content"; none without one or for an unknown label.
std::optional<YRTextEncoding> charset_parameter_encoding(std::string_view value);

/// The encoding that a meta element ("charset", or "http-equiv" Content-Type
/// with "content") within the first yrencoding::kMetaSearchBytes bytes
/// declares, as browsers look for it before they parse a page.
std::optional<YRTextEncoding> meta_declared_encoding(std::string_view bytes);

/// The encoding of an `@charset "label";` rule at the very start of a sheet.
std::optional<YRTextEncoding> charset_rule_encoding(std::string_view bytes);

/// The document's encoding; `contentType` is the transport's Content-Type ("" without one).
YRDocumentEncoding document_encoding(std::string_view bytes, std::string_view contentType);

struct YRDecodedDocument {
  /// The document in UTF-8 without its byte-order mark. Line breaks stay
  /// where they were, so the lines keep their numbers. A document that is
  /// valid UTF-8 already is given back as it is.
  std::string utf8;
  /// The encoding that it was read in.
  YRTextEncoding encoding;
};

/// The document read in its encoding, and that encoding; `contentType` as for
/// document_encoding.
YRDecodedDocument decode_document(std::string bytes, std::string_view contentType);

/// decode_document's text alone.
std::string document_in_utf8(std::string bytes, std::string_view contentType);
