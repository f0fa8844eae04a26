#pragma once
// The live contexts of the application by frimoid. A context may stand under
// several keys; it is deleted only when no key, no request being dispatched
// and no request queued or answered refers to it any more.
//
// User contexts (all but the default one) are kept in the order of their last
// request, so that the one idle longest gives way to a new one at the limit,
// and by the time they may expire, so that a clean-up pass only looks at
// those. The lock is held for one lookup or change at a time; contexts are
// deleted outside it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/yrhttplimits.h"

class YRHTMLStartKontextN;
struct YRWorkerResult;

class YRContextRegistry {
 public:
  /// The key of the default context, which is never dropped.
  static const std::string kDefaultKey;

  /// Keeps at most `limit` user contexts.
  explicit YRContextRegistry(size_t limit = yrhttp::kMaxUserContexts);
  YRContextRegistry(const YRContextRegistry&) = delete;
  YRContextRegistry& operator=(const YRContextRegistry&) = delete;
  /// Deletes every context once; only when no job uses the registry any more.
  ~YRContextRegistry();

  /// Enters the made context under "einzig" when the registry has no key at all.
  void EnsureDefault(const std::function<YRHTMLStartKontextN*()>& make);
  /// The context of a frimoid, or the default context when it is empty or not
  /// registered (`known` tells which). It stays alive until Release.
  YRHTMLStartKontextN* Acquire(const std::string& frimoid, bool& known);
  /// Ends a request's hold; the context's time-out counts from here.
  void Release(YRHTMLStartKontextN* context);
  /// Registers a context that a response handed over, always under its own
  /// frimoid and under its further ids (frame keys) only where no other
  /// context stands; drops the ids the response names. At the limit the user
  /// context idle longest goes first; when none may go, the new one is not
  /// kept. Takes the result's context.
  void Apply(YRWorkerResult& result);
  /// Drops the user contexts idle past their time-out, one at a time, and
  /// deletes those no longer used. A time-out is read when the context is
  /// registered and after each of its requests.
  void Sweep();
  /// Deletes every context; for the application's shutdown.
  void Clear();

  size_t KeyCount() const;
  /// Distinct contexts alive, registered or waiting to be deleted.
  size_t ContextCount() const;
  YRHTMLStartKontextN* Find(const std::string& key) const;

 private:
  using Context = YRHTMLStartKontextN;
  /// Milliseconds on the steady clock by which a context may have expired.
  using Due = std::pair<int64_t, Context*>;

  struct Use {
    std::vector<std::string> keys;
    uint32_t dispatching = 0;
    /// A user context under at least one key has a place in the idle order.
    bool inIdleOrder = false;
    std::list<Context*>::iterator idlePlace;
    /// Its entry in `_due`, when it has one.
    bool hasDue = false;
    int64_t due = 0;
  };

  /// Both note in `touched` the context whose key they take away.
  void _enter(const std::string& key, Context* context, std::vector<Context*>& touched);
  void _erase(const std::string& key, std::vector<Context*>& touched);
  /// Enters the handed-over context under its ids; false when it got no key.
  bool _register(YRWorkerResult& result, Context* handed, std::vector<Context*>& touched);
  /// Makes room for one more user context; false when no context may go.
  bool _make_room(std::vector<Context*>& touched);
  /// After a request: the context becomes the most recently used.
  void _mark_used(Use& use);
  /// When the context may have expired, by its timer, but not before `earliest`.
  void _set_due(Context* context, Use& use, int64_t earliest = 0);
  void _clear_due(Context* context, Use& use);
  /// Takes every key of the context away.
  void _forget(Context* context, std::vector<Context*>& touched);
  /// Takes the keys of the next context whose time-out has run out by `now`
  /// and notes it in `doomed`; false when none is due any more. A context met
  /// that has not expired is put back later than `now`, one still used when
  /// it is released, so that one pass meets each at most once.
  bool _take_expired(int64_t now, std::vector<Context*>& doomed);
  bool _busy(Context* context, const Use& use) const;
  /// Takes the context out of the books when nothing refers to it any more.
  void _collect_if_unused(Context* context, std::vector<Context*>& doomed);
  static void _delete(const std::vector<Context*>& contexts);

  const size_t _limit;
  mutable std::mutex _mutex;
  std::map<std::string, Context*> _keys;
  std::unordered_map<Context*, Use> _contexts;
  /// User contexts under a key, the one idle longest first.
  std::list<Context*> _idleOrder;
  /// User contexts not in use, by the time they may have expired.
  std::set<Due> _due;
};
