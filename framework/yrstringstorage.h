#pragma once
// One stored resource: a named text (page, script, style sheet) or a named
// byte content (image, icon) with its YR_MIME_TYPE_ kind. Kinds 4 to 6
// (PNG, JPEG, icon) hold bytes in the data buffer; every other kind holds text.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/yrbytebuffer.h"

class YRStringStorage {
 public:
  /// An empty text resource of kind YR_MIME_TYPE_NONE.
  YRStringStorage();
  /// Reads every byte of the file for a byte kind. Any other kind, or a file
  /// that cannot be read, gives an empty resource.
  YRStringStorage(const std::string& name, const std::string& path, int32_t kind);
  /// Takes the text as it is, or decodes it when `base64` is set; a text kind
  /// keeps the decoded bytes up to the first zero byte. A byte kind without
  /// `base64` throws YRException "can't read that type from direct string".
  YRStringStorage(const std::string& name, int32_t kind, const std::string& text, bool base64);
  YRStringStorage(const YRStringStorage& other);
  YRStringStorage& operator=(const YRStringStorage& other);
  ~YRStringStorage();

  std::string Text() const;
  /// Bytes of the content: the text's length or the data's.
  uint32_t Size() const;
  /// The byte content; a resource without one gets an empty buffer first.
  YRByteBuffer& Data();
  int32_t Kind() const;
  const std::string& Name() const;

  /// Writes the resource as one entry of a source-code resource table,
  /// {"name", YRStringStorage("name", KIND,\nR"frimo(base64)frimo", true)},
  /// which rebuilds an equal resource.
  void WriteInitializer(std::ostream& out) const;

 private:
  static bool IsByteKind(int32_t kind);

  std::string _text;
  std::unique_ptr<YRByteBuffer> _data;
  std::string _name;
  uint32_t _size = 0;
  int32_t _kind;
};

/// Stored resources by name; contexts look them up by request path.
using YRResourceMap = std::map<std::string, YRStringStorage>;
