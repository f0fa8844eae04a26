#pragma once
// Content-kind ids, their names and their MIME type texts.

#include <cstdint>
#include <map>
#include <string>

constexpr int32_t YR_MIME_TYPE_NONE = 0;
constexpr int32_t YR_MIME_TYPE_TEXT_HTML = 1;
constexpr int32_t YR_MIME_TYPE_TEXT_JAVASCRIPT = 2;
constexpr int32_t YR_MIME_TYPE_TEXT_CSS = 3;
constexpr int32_t YR_MIME_TYPE_IMAGE_PNG = 4;
constexpr int32_t YR_MIME_TYPE_IMAGE_JPEG = 5;
constexpr int32_t YR_MIME_TYPE_IMAGE_X_ICON = 6;

/// Lookups in both directions. A miss enters the key (with "" or 0), so a
/// table is not shared between threads without a lock.
class YRMimeTypeTable {
 public:
  YRMimeTypeTable();

  /// "text/html" for YR_MIME_TYPE_TEXT_HTML; "" for an unknown id.
  std::string Mime(int32_t id);
  /// "YR_MIME_TYPE_TEXT_HTML" for YR_MIME_TYPE_TEXT_HTML; "" for an unknown id.
  std::string Name(int32_t id);
  /// The id of a MIME type text, compared exactly; 0 for an unknown text.
  int32_t Id(const std::string& mimeType);

 private:
  std::map<std::string, int32_t> _idByMime;
  std::map<int32_t, std::string> _mimeById;
  std::map<int32_t, std::string> _nameById;
};
