#include "parser/yrnodeslabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define YR_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define YR_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define YR_POISON(address, size) ((void)(address), (void)(size))
#define YR_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace yrnodeslabs {
namespace {

// Below the heap's own threshold for mapping blocks apart, so that slabs are
// ordinary heap blocks and the heap's policy for keeping freed memory holds.
constexpr std::size_t kSlabBytes = 64 * 1024;
// Nodes hold pointers and 32-bit numbers at most.
constexpr std::size_t kAlign = alignof(void*);

// The cutting thread does not count each node it hands out: a slab starts
// owing more nodes than it can ever hold, each freed node pays one, and the
// thread pays the part it never handed out when it leaves the slab. The
// count reaches zero once the thread has left and every node is freed.
constexpr std::size_t kOwedAtStart = std::size_t{1} << 40;

struct Slab {
  std::atomic<std::size_t> owed{kOwedAtStart};
};

constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

// Each node is preceded by its slab's address.
constexpr std::size_t kHeader = RoundUp(sizeof(Slab*));
constexpr std::size_t kFirstSlot = RoundUp(sizeof(Slab));

void Pay(Slab* slab, std::size_t count) noexcept {
  if (slab->owed.fetch_sub(count, std::memory_order_acq_rel) == count) {
    slab->~Slab();
    std::free(slab);
  }
}

// The slab the thread cuts nodes from.
class Cursor {
 public:
  ~Cursor() { Leave(); }

  void* Cut(std::size_t size) {
    const std::size_t slot = kHeader + RoundUp(size);
    if (static_cast<std::size_t>(end_ - next_) < slot) Refill(slot);
    char* header = next_;
    next_ += slot;
    ++handedOut_;
    YR_UNPOISON(header, slot);
    *reinterpret_cast<Slab**>(header) = slab_;
    return header + kHeader;
  }

 private:
  void Refill(std::size_t slot) {
    Leave();
    const std::size_t bytes = kFirstSlot + slot > kSlabBytes ? kFirstSlot + slot : kSlabBytes;
    void* memory = std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    slab_ = new (memory) Slab();
    next_ = static_cast<char*>(memory) + kFirstSlot;
    end_ = static_cast<char*>(memory) + bytes;
    YR_POISON(next_, end_ - next_);
  }

  void Leave() noexcept {
    if (slab_ != nullptr) Pay(slab_, kOwedAtStart - handedOut_);
    slab_ = nullptr;
    next_ = end_ = nullptr;
    handedOut_ = 0;
  }

  Slab* slab_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t handedOut_ = 0;
};

thread_local Cursor cursor;

// Nodes released by this thread inside a ReleaseRun and not yet paid for:
// `count` of them, all from `slab`.
struct Unpaid {
  int runs = 0;
  Slab* slab = nullptr;
  std::size_t count = 0;

  void PayAll() noexcept {
    if (count != 0) Pay(slab, count);
    slab = nullptr;
    count = 0;
  }
};

thread_local Unpaid unpaid;

}  // namespace

void* Allocate(std::size_t size) { return cursor.Cut(size); }

void Release(void* node, std::size_t size) noexcept {
  if (node == nullptr) return;
  char* header = static_cast<char*>(node) - kHeader;
  Slab* slab = *reinterpret_cast<Slab**>(header);
  YR_POISON(header, kHeader + RoundUp(size));
  if (unpaid.runs == 0) {
    Pay(slab, 1);
    return;
  }
  if (slab != unpaid.slab) {
    unpaid.PayAll();
    unpaid.slab = slab;
  }
  ++unpaid.count;
}

ReleaseRun::ReleaseRun() noexcept { ++unpaid.runs; }

ReleaseRun::~ReleaseRun() {
  if (--unpaid.runs == 0) unpaid.PayAll();
}

}  // namespace yrnodeslabs
