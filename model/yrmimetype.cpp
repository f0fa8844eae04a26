/*
 * Fills three maps from one constant row table: id to name, id to MIME text, and MIME text to id.
 * The lookups use operator[], so a miss inserts a default entry.
 */
#include "model/yrmimetype.h"

#include <iterator>

namespace {

struct MimeRow {
  int32_t id;
  const char* name;
  const char* mime;
};

constexpr MimeRow kMimeRows[] = {
    {YR_MIME_TYPE_NONE, "YR_MIME_TYPE_NONE", "application/octet-stream"},
    {YR_MIME_TYPE_TEXT_HTML, "YR_MIME_TYPE_TEXT_HTML", "text/html"},
    {YR_MIME_TYPE_TEXT_JAVASCRIPT, "YR_MIME_TYPE_TEXT_JAVASCRIPT", "text/javascript"},
    {YR_MIME_TYPE_TEXT_CSS, "YR_MIME_TYPE_TEXT_CSS", "text/css"},
    {YR_MIME_TYPE_IMAGE_PNG, "YR_MIME_TYPE_IMAGE_PNG", "image/png"},
    {YR_MIME_TYPE_IMAGE_JPEG, "YR_MIME_TYPE_IMAGE_JPEG", "image/jpeg"},
    {YR_MIME_TYPE_IMAGE_X_ICON, "YR_MIME_TYPE_IMAGE_X_ICON", "image/x-icon"},
};

// This checks only the row count: with the ids 0 to 6, seven rows.
static_assert(std::size(kMimeRows) == YR_MIME_TYPE_IMAGE_X_ICON + 1, "one row per id");

}  // namespace

YRMimeTypeTable::YRMimeTypeTable() {
  for (const MimeRow& row : kMimeRows) {
    _nameById[row.id] = row.name;
    _mimeById[row.id] = row.mime;
  }
  // The reverse map is built from the id map, in ascending id order, so if two ids shared a MIME
  // text, the higher id would win.
  for (const auto& [id, mime] : _mimeById) _idByMime[mime] = id;
}

std::string YRMimeTypeTable::Mime(int32_t id) { return _mimeById[id]; }

std::string YRMimeTypeTable::Name(int32_t id) { return _nameById[id]; }

// "application/octet-stream" and an unknown text both give 0.
int32_t YRMimeTypeTable::Id(const std::string& mimeType) { return _idByMime[mimeType]; }
