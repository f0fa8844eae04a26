#pragma once
// Growable byte array: bytes are appended at the end and consumed from the
// front. The held bytes are always followed by one NUL, so they read as a C
// string at any time. Grows in multiples of a fixed step, at least doubling,
// and gives memory back when much has been consumed. Consuming costs no more
// than what it removes, so a large buffer read a piece at a time takes
// linear time.

#include <cstdint>
#include <memory>

class YRByteBuffer {
 public:
  /// `step` is the growth step; 0 counts as 1.
  explicit YRByteBuffer(uint32_t step);
  // Copies are made explicitly with Assign.
  YRByteBuffer(const YRByteBuffer&) = delete;
  YRByteBuffer& operator=(const YRByteBuffer&) = delete;
  ~YRByteBuffer();

  /// Appends `count` bytes; returns `count`. Throws std::length_error when the
  /// buffer would pass 4 GiB - 1 bytes.
  uint32_t Write(const void* bytes, uint32_t count);
  uint32_t WriteChars(const char* chars, uint32_t count);
  YRByteBuffer& PutChar(char byte);
  /// Replaces the contents with a copy of `other`'s; assigning a buffer to itself changes nothing.
  YRByteBuffer& Assign(const YRByteBuffer& other);

  /// Makes room for at least `wanted` bytes, then reads once into all free
  /// space. Returns what read(2) returns; on error the held bytes stay as they were.
  int32_t ReadFromFd(int32_t fd, uint32_t wanted);

  /// Removes up to `count` bytes from the front; returns how many went. The
  /// rest moves to the front of the array only when that is cheap: when it is
  /// small, or no larger than what was consumed since it last moved.
  uint32_t Consume(uint32_t count);
  void Clear();

  /// Valid until the next append or consume.
  const char* CStr() const;
  const char* Data() const;
  uint32_t Length() const;
  /// Bytes that can be appended before the array must grow.
  uint32_t FreeSpace() const;

  /// Index of the first occurrence of the pattern at or after `start`, or npos.
  /// Only searches when more than `len` bytes lie at and after `start`: a
  /// pattern that fills exactly the bytes from `start` to the end is not found.
  int32_t Find(const void* pattern, uint32_t len, int32_t start) const;

  static constexpr int32_t npos = -1;

 private:
  std::unique_ptr<char[]> _make_room(uint32_t count);

  // _start consumed bytes, _length held bytes, a NUL, then _free bytes.
  std::unique_ptr<char[]> _data;
  uint32_t _start = 0;
  uint32_t _length = 0;
  uint32_t _free = 0;
  uint32_t _step = 1;
};
