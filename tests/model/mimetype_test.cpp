/*
 * Checks the MIME table in both directions. For each known id, Mime gives the type text, Name
 * gives the constant's spelled name, and Id maps the text back to the id. Unknown ids give empty
 * text, and type texts that do not match exactly give 0.
 */
#include <gtest/gtest.h>

#include "model/yrmimetype.h"

namespace {

TEST(MimeTypeTable, EveryIdRoundTrips) {
  YRMimeTypeTable table;
  struct Row {
    int32_t id;
    const char* name;
    const char* mime;
  } rows[] = {{YR_MIME_TYPE_NONE, "YR_MIME_TYPE_NONE", "application/octet-stream"},
              {YR_MIME_TYPE_TEXT_HTML, "YR_MIME_TYPE_TEXT_HTML", "text/html"},
              {YR_MIME_TYPE_TEXT_JAVASCRIPT, "YR_MIME_TYPE_TEXT_JAVASCRIPT", "text/javascript"},
              {YR_MIME_TYPE_TEXT_CSS, "YR_MIME_TYPE_TEXT_CSS", "text/css"},
              {YR_MIME_TYPE_IMAGE_PNG, "YR_MIME_TYPE_IMAGE_PNG", "image/png"},
              {YR_MIME_TYPE_IMAGE_JPEG, "YR_MIME_TYPE_IMAGE_JPEG", "image/jpeg"},
              {YR_MIME_TYPE_IMAGE_X_ICON, "YR_MIME_TYPE_IMAGE_X_ICON", "image/x-icon"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(table.Mime(row.id), row.mime);
    EXPECT_EQ(table.Name(row.id), row.name);
    EXPECT_EQ(table.Id(row.mime), row.id);
  }
}

TEST(MimeTypeTable, MissesGiveEmptyTextOrZero) {
  YRMimeTypeTable table;
  EXPECT_EQ(table.Mime(7), "");
  // Matching is exact: a different case misses, and so does a type with parameters attached.
  EXPECT_EQ(table.Mime(7), "");  // entered, still empty
  EXPECT_EQ(table.Name(-1), "");
  EXPECT_EQ(table.Id("Text/CSS"), 0);
  EXPECT_EQ(table.Id("text/html; charset=utf-8"), 0);
}

}  // namespace
