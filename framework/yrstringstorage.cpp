/*
 * Holds one named resource, either as text or, for PNG, JPEG and icon kinds, as bytes in an owned
 * YRByteBuffer, filled from a file, from direct text or from base64. Copying and assignment
 * duplicate the byte buffer, so two resources never share one. WriteInitializer prints a source
 * entry that calls the base64 constructor to rebuild the resource.
 */
#include "framework/yrstringstorage.h"

#include <cstring>

#include "foundation/yrexception.h"
#include "framework/yrbase64.h"
#include "framework/yrfilecontent.h"
#include "model/yrmimetype.h"

namespace {

constexpr uint32_t kDataGrowthStep = 2048;

// A deep copy, so a copied resource never shares its byte buffer with the source.
std::unique_ptr<YRByteBuffer> copy_of(const YRByteBuffer& data) {
  auto copy = std::make_unique<YRByteBuffer>(kDataGrowthStep);
  copy->Assign(data);
  return copy;
}

}  // namespace

YRStringStorage::YRStringStorage() : _kind(YR_MIME_TYPE_NONE) {}

YRStringStorage::YRStringStorage(const std::string& name, const std::string& path, int32_t kind)
    : _kind(YR_MIME_TYPE_NONE) {
  std::string bytes;
  // Only a readable file of a byte kind fills the resource; otherwise name, size and kind stay
  // empty, 0 and YR_MIME_TYPE_NONE.
  if (!IsByteKind(kind) || !read_file_bytes(path, bytes)) return;
  _data = std::make_unique<YRByteBuffer>(kDataGrowthStep);
  _data->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  _name = name;
  _size = _data->Length();
  _kind = kind;
}

YRStringStorage::YRStringStorage(const std::string& name, int32_t kind, const std::string& text,
                                 bool base64)
    : _name(name), _kind(kind) {
  if (IsByteKind(kind)) {
    if (!base64) {
      throw YRException("can't read that type from direct string", __LINE__, "yrstringstorage");
    }
    _data = std::make_unique<YRByteBuffer>(kDataGrowthStep);
    FromBase64(text, *_data);
    _size = _data->Length();
    return;
  }
  if (base64) {
    YRByteBuffer decoded(kDataGrowthStep);
    FromBase64(text, decoded);
    // strnlen stops at the first zero byte or at the buffer's length, whichever comes first.
    _text.assign(decoded.Data(), strnlen(decoded.Data(), decoded.Length()));
  } else {
    _text = text;
  }
  _size = static_cast<uint32_t>(_text.size());
}

YRStringStorage::YRStringStorage(const YRStringStorage& other)
    : _text(other._text),
      _data(other._data ? copy_of(*other._data) : nullptr),
      _name(other._name),
      _size(other._size),
      _kind(other._kind) {}

YRStringStorage& YRStringStorage::operator=(const YRStringStorage& other) {
  if (this != &other) {
    _text = other._text;
    _data = other._data ? copy_of(*other._data) : nullptr;
    _name = other._name;
    _size = other._size;
    _kind = other._kind;
  }
  return *this;
}

YRStringStorage::~YRStringStorage() = default;

std::string YRStringStorage::Text() const { return _text; }

uint32_t YRStringStorage::Size() const { return _size; }

YRByteBuffer& YRStringStorage::Data() {
  // Created on demand, so callers always get a buffer, even for text kinds.
  if (!_data) _data = std::make_unique<YRByteBuffer>(1);
  return *_data;
}

int32_t YRStringStorage::Kind() const { return _kind; }

const std::string& YRStringStorage::Name() const { return _name; }

// The base64 payload holds no parenthesis or quote, so it cannot end the raw string early; text
// kinds are encoded too, and the entry rebuilds with base64 set.
void YRStringStorage::WriteInitializer(std::ostream& out) const {
  out << "{\"" << _name << "\", YRStringStorage(\"" << _name << "\", "
      << YRMimeTypeTable().Name(_kind) << ",\nR\"frimo(";
  if (IsByteKind(_kind)) {
    if (_data) ToBase64(_data->Data(), _data->Length(), out);
  } else {
    ToBase64(_text.data(), static_cast<uint32_t>(_text.size()), out);
  }
  out << ")frimo\", true)}";
}

bool YRStringStorage::IsByteKind(int32_t kind) {
  return kind == YR_MIME_TYPE_IMAGE_PNG || kind == YR_MIME_TYPE_IMAGE_JPEG ||
         kind == YR_MIME_TYPE_IMAGE_X_ICON;
}
