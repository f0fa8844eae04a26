#include "foundation/yrbytebuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr size_t kMaxHeld = std::numeric_limits<uint32_t>::max();

// Size arithmetic is checked so that a huge request never turns into a short array.
size_t checked_add(size_t a, size_t b) {
  if (a > std::numeric_limits<size_t>::max() - b) throw std::length_error("YRByteBuffer: size overflow");
  return a + b;
}

size_t checked_mul(size_t a, size_t b) {
  if (a != 0 && b > std::numeric_limits<size_t>::max() / a) {
    throw std::length_error("YRByteBuffer: size overflow");
  }
  return a * b;
}

}  // namespace

YRByteBuffer::YRByteBuffer(uint32_t step) : _free(step == 0 ? 1 : step), _step(_free) {
  _data.reset(new char[checked_add(_step, 1)]);
  _data[0] = '\0';
}

YRByteBuffer::~YRByteBuffer() = default;

// Grows by whole steps, with two steps of slack beyond what `count` needs,
// and at least by the present capacity: many small appends to a large buffer
// then copy its bytes a logarithmic number of times, not once per few steps.
// The consumed front is left behind. Returns the replaced array, so that a
// caller appending from its own bytes can still read them.
std::unique_ptr<char[]> YRByteBuffer::_make_room(uint32_t count) {
  if (_free >= count) return nullptr;
  const size_t capacity = size_t{_length} + _free;
  const size_t neededSteps = checked_add((count - _free) / _step, 2);
  const size_t least = checked_add(capacity, checked_mul(_step, neededSteps));
  if (least > kMaxHeld) throw std::length_error("YRByteBuffer: too large");
  const size_t doubled = checked_add(capacity, capacity / _step * _step);
  const size_t held = std::min(kMaxHeld, std::max(least, doubled));
  const size_t newFree = held - _length;
  std::unique_ptr<char[]> fresh(new char[checked_add(held, 1)]);
  std::memcpy(fresh.get(), Data(), size_t{_length} + 1);
  _start = 0;
  _free = static_cast<uint32_t>(newFree);
  std::swap(fresh, _data);
  return fresh;
}

uint32_t YRByteBuffer::Write(const void* bytes, uint32_t count) {
  if (count == 0) return 0;
  const std::unique_ptr<char[]> previous = _make_room(count);
  char* end = _data.get() + _start + _length;
  std::memcpy(end, bytes, count);
  _length += count;
  _free -= count;
  end[count] = '\0';
  return count;
}

uint32_t YRByteBuffer::WriteChars(const char* chars, uint32_t count) { return Write(chars, count); }

YRByteBuffer& YRByteBuffer::PutChar(char byte) {
  Write(&byte, 1);
  return *this;
}

YRByteBuffer& YRByteBuffer::Assign(const YRByteBuffer& other) {
  if (&other == this) return *this;
  Clear();
  Write(other.Data(), other._length);
  return *this;
}

int32_t YRByteBuffer::ReadFromFd(int32_t fd, uint32_t wanted) {
  _make_room(wanted);
  // The result must fit the int32 return value.
  const size_t room = std::min<size_t>(_free, std::numeric_limits<int32_t>::max());
  char* end = _data.get() + _start + _length;
  const ssize_t got = ::read(fd, end, room);
  if (got < 0) return static_cast<int32_t>(got);
  _length += static_cast<uint32_t>(got);
  _free -= static_cast<uint32_t>(got);
  end[got] = '\0';
  return static_cast<int32_t>(got);
}

uint32_t YRByteBuffer::Consume(uint32_t count) {
  const uint32_t removed = std::min(count, _length);
  if (removed == 0) return 0;
  _length -= removed;
  _start += removed;
  // Moving the rest costs its length: paid only when that is small, or when
  // at least as much has been consumed since the last move.
  const size_t fourSteps = size_t{4} * _step;
  if (_length > fourSteps && _length > _start) return removed;
  // Keep the array unless more than four steps would lie idle.
  if (size_t{_start} + _free <= fourSteps) {
    std::memmove(_data.get(), Data(), size_t{_length} + 1);
    _free += _start;
  } else {
    std::unique_ptr<char[]> fresh(new char[size_t{_length} + 2 * size_t{_step} + 1]);
    std::memcpy(fresh.get(), Data(), size_t{_length} + 1);
    _data = std::move(fresh);
    _free = 2 * _step;
  }
  _start = 0;
  return removed;
}

void YRByteBuffer::Clear() { Consume(_length); }

const char* YRByteBuffer::CStr() const { return Data(); }

const char* YRByteBuffer::Data() const { return _data.get() + _start; }

uint32_t YRByteBuffer::Length() const { return _length; }

uint32_t YRByteBuffer::FreeSpace() const { return _free; }

int32_t YRByteBuffer::Find(const void* pattern, uint32_t len, int32_t start) const {
  if (start < 0 || len == 0 || size_t{static_cast<uint32_t>(start)} + len >= _length) return npos;
  const char* begin = Data() + start;
  const char* end = Data() + _length;
  const char* needle = static_cast<const char*>(pattern);
  const char* hit = std::search(begin, end, needle, needle + len);
  if (hit == end) return npos;
  return static_cast<int32_t>(hit - Data());
}
