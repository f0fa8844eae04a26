#pragma once
// An operator new that fails on request, to run code as if memory ran out.
// It replaces the program's operator new and delete: include this header in
// one source file of a test program, and in no other.

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace failing_allocator {

// Counts and limits of the calling thread; trivial, so that operator new
// may read them at any time in a thread's life.
struct Plan {
  bool armed = false;
  bool once = false;       // only the first allocation past `allowed` fails
  uint64_t allowed = 0;    // allocations that still succeed
  uint64_t counted = 0;    // allocations while armed
  uint64_t failed = 0;
};
inline thread_local Plan plan;

/// From its construction until Stop (or its end), the calling thread's
/// allocations after the first `allowed` throw std::bad_alloc: all of them,
/// or only the next one when `once` (memory that ran out for one large
/// request, as it mostly does). What the code leaks on the way out of a
/// failed allocation meanwhile is not reported: these tests are about what
/// stays standing.
class Failing {
 public:
  explicit Failing(uint64_t allowed = 0, bool once = false) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    plan = Plan{true, once, allowed, 0, 0};
  }
  ~Failing() { Stop(); }
  Failing(const Failing&) = delete;
  Failing& operator=(const Failing&) = delete;

  void Stop() {
    if (!plan.armed) return;
    plan.armed = false;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  /// Allocations asked for while armed, failed ones included.
  uint64_t Counted() const { return plan.counted; }
  uint64_t Failed() const { return plan.failed; }
};

inline bool next_fails() {
  Plan& p = plan;
  if (!p.armed) return false;
  ++p.counted;
  if (p.allowed > 0) {
    --p.allowed;
    return false;
  }
  if (p.once && p.failed > 0) return false;
  ++p.failed;
  return true;
}

inline void* allocate(std::size_t size) {
  if (next_fails()) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace failing_allocator

void* operator new(std::size_t size) { return failing_allocator::allocate(size); }
void* operator new[](std::size_t size) { return failing_allocator::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return failing_allocator::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
