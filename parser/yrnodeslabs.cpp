#include "parser/yrnodeslabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace yrnodeslabs {

// The cutting thread does not count each node it hands out: a slab starts
// owing more nodes than it can ever hold, each freed node pays one, and the
// thread pays the part it never handed out when it leaves the slab. The
// count reaches zero once the thread has left and every node is freed.
constexpr std::size_t kOwedAtStart = std::size_t{1} << 40;

struct Slab {
  std::atomic<std::size_t> owed{kOwedAtStart};
};

namespace {

using detail::kSlabBytes;
using detail::RoundUp;

constexpr std::size_t kFirstSlot = RoundUp(sizeof(Slab));

void Pay(Slab* slab, std::size_t count) noexcept {
  if (slab->owed.fetch_sub(count, std::memory_order_acq_rel) == count) {
    slab->~Slab();
    std::free(slab);
  }
}

// Pays for the part of the thread's slab that was never handed out, so that
// the slab can go once its nodes are freed.
void Leave() noexcept {
  detail::Cursor& cursor = detail::cursor;
  if (cursor.slab != nullptr) Pay(cursor.slab, kOwedAtStart - cursor.handedOut);
  cursor = detail::Cursor{};
}

// Leaves the thread's slab when the thread ends; the cursor itself is trivial.
struct LeaveAtThreadEnd {
  bool armed = false;  // set by the thread's first refill, which makes this object
  ~LeaveAtThreadEnd() {
    if (armed) Leave();
  }
};

thread_local LeaveAtThreadEnd leaveAtThreadEnd;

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

void detail::Refill(std::size_t slot) {
  if (kFirstSlot + slot > kSlabBytes) throw std::bad_alloc();
  leaveAtThreadEnd.armed = true;
  Leave();
  void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
  if (memory == nullptr) throw std::bad_alloc();
  detail::Cursor& cursor = detail::cursor;
  cursor.slab = new (memory) Slab();
  cursor.next = static_cast<char*>(memory) + kFirstSlot;
  cursor.end = static_cast<char*>(memory) + kSlabBytes;
  detail::Poison(cursor.next, static_cast<std::size_t>(cursor.end - cursor.next));
}

void Release(void* node, std::size_t size) noexcept {
  if (node == nullptr) return;
  auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(node) & ~(kSlabBytes - 1));
  const std::size_t slot = RoundUp(size);
  char* room = static_cast<char*>(node);
  detail::Poison(room, slot);
  // The node cut last on this thread goes back to the cursor: a kind tries
  // a container node at almost every tag and gives it up when nothing fits.
  detail::Cursor& cursor = detail::cursor;
  if (slab == cursor.slab && room + slot == cursor.next) {
    cursor.next = room;
    --cursor.handedOut;
    return;
  }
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
