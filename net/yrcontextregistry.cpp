/*
 * Maps frimoid keys to HTML contexts and decides when each context is deleted. Each context has a
 * Use record holding its keys, a count of dispatches between Acquire and Release, its place in an
 * idle list ordered by last use, and an optional due time in _due. A context is deleted once no
 * key names it and it is not busy. Doomed contexts are gathered under the mutex and deleted after
 * it is released. The default key is never in the idle list and is never dropped by Apply. Sweep
 * deletes expired contexts, and _make_room evicts the least recently used idle ones when the limit
 * is reached.
 */
#include "net/yrcontextregistry.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "foundation/yrlog.h"
#include "framework/yrstartkontext.h"
#include "net/yrworkerresult.h"

namespace {

int64_t steady_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

const std::string YRContextRegistry::kDefaultKey = "einzig";

YRContextRegistry::YRContextRegistry(size_t limit) : _limit(limit) {}

YRContextRegistry::~YRContextRegistry() { Clear(); }

void YRContextRegistry::EnsureDefault(const std::function<YRHTMLStartKontextN*()>& make) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<Context*> touched;
  // The make function is called only when no key exists at all, not merely when the default key is
  // missing.
  if (_keys.empty()) _enter(kDefaultKey, make(), touched);
}

YRHTMLStartKontextN* YRContextRegistry::Acquire(const std::string& frimoid, bool& known) {
  std::lock_guard<std::mutex> lock(_mutex);
  // An empty or unknown frimoid falls back to the default context with known set to false; with no
  // default, the result is nullptr. The dispatch count keeps the context from deletion until
  // Release.
  auto found = frimoid.empty() ? _keys.end() : _keys.find(frimoid);
  known = found != _keys.end();
  if (!known) found = _keys.find(kDefaultKey);
  if (found == _keys.end()) return nullptr;
  ++_contexts[found->second].dispatching;
  return found->second;
}

void YRContextRegistry::Release(YRHTMLStartKontextN* context) {
  std::vector<Context*> doomed;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto found = _contexts.find(context);
    // An unknown context or a zero count is ignored, so a surplus Release cannot underflow.
    if (found == _contexts.end() || found->second.dispatching == 0) return;
    Use& use = found->second;
    --use.dispatching;
    if (use.inIdleOrder) {
      _mark_used(use);
      // The expiry timer restarts only when the last dispatch ends.
      if (use.dispatching == 0) _set_due(context, use);
    }
    // A context whose keys were dropped while it was dispatching is deleted at this release.
    _collect_if_unused(context, doomed);
  }
  _delete(doomed);
}

void YRContextRegistry::Apply(YRWorkerResult& result) {
  std::vector<Context*> doomed;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<Context*> touched;
    auto* handed = static_cast<Context*>(result.context);
    if (handed != nullptr && !result.ids.empty()) {
      // From here the registry owns the handed context.
      result.context = nullptr;
      if (!_register(result, handed, touched)) {
        // Never registered: deleted like one that expired.
        _contexts[handed];
        touched.push_back(handed);
      }
    }
    for (const std::string& id : result.dropList) {
      if (id != kDefaultKey) _erase(id, touched);
    }
    // Contexts evicted by _make_room or stripped of keys are deleted here if they are idle.
    for (Context* context : touched) _collect_if_unused(context, doomed);
  }
  _delete(doomed);
}

bool YRContextRegistry::_register(YRWorkerResult& result, Context* handed,
                                  std::vector<Context*>& touched) {
  const auto known = _contexts.find(handed);
  // Only a context that no key names yet needs room under the limit.
  const bool isNew = known == _contexts.end() || known->second.keys.empty();
  if (isNew && !_make_room(touched)) {
    yrlog.Channel(1) << "context limit of " << _limit << " reached, new context not kept"
                     << std::endl;
    return false;
  }
  for (const auto& [id, value] : result.ids) {
    if (id == kDefaultKey) continue;
    const auto standing = _keys.find(id);
    if (standing != _keys.end() && standing->second == handed) continue;
    if (value != 0 && standing != _keys.end()) continue;  // another user's frame key
    yrlog.Channel(5) << (standing == _keys.end() ? "declaring and using HTML-context: "
                                                 : "using known HTML-context: ")
                     << id << std::endl;
    // _enter first erases the key from its current context, so an id with value 0 moves a standing
    // key to this one.
    _enter(id, handed, touched);
  }
  const auto entered = _contexts.find(handed);
  // The result is false when every id was the default key or belonged to another context, and the
  // context had no key before; Apply then deletes it.
  return entered != _contexts.end() && !entered->second.keys.empty();
}

bool YRContextRegistry::_make_room(std::vector<Context*>& touched) {
  // The limit counts only contexts in the idle list. The scan evicts the least recently used one
  // that is not busy and has no open dialog, and repeats until there is room; false when none
  // qualifies.
  while (_idleOrder.size() >= _limit) {
    const auto idlest = std::find_if(_idleOrder.begin(), _idleOrder.end(), [&](Context* context) {
      return !_busy(context, _contexts[context]) && !context->HasOpenDialog();
    });
    if (idlest == _idleOrder.end()) return false;
    _forget(*idlest, touched);
  }
  return true;
}

void YRContextRegistry::Sweep() {
  const int64_t now = steady_ms();
  // One context is taken per locked pass and deleted outside the lock, until no due entry has
  // expired; now stays fixed for the whole sweep.
  for (;;) {
    std::vector<Context*> doomed;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (!_take_expired(now, doomed)) return;
    }
    _delete(doomed);
  }
}

bool YRContextRegistry::_take_expired(int64_t now, std::vector<Context*>& doomed) {
  while (!_due.empty() && _due.begin()->first <= now) {
    Context* context = _due.begin()->second;
    Use& use = _contexts[context];
    _clear_due(context, use);
    // Busy: its release sets the time again.
    if (_busy(context, use)) continue;
    // The due time is rounded, so it can pass before the context counts as expired; the check is
    // retried one millisecond later at the earliest.
    if (!context->IsExpired()) {
      _set_due(context, use, now + 1);
      continue;
    }
    std::vector<Context*> touched;
    _forget(context, touched);
    _collect_if_unused(context, doomed);
    // The loop stops after one context so that it can be deleted without the lock.
    return true;
  }
  return false;
}

void YRContextRegistry::Clear() {
  std::vector<Context*> all;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [context, use] : _contexts) all.push_back(context);
    _contexts.clear();
    _keys.clear();
    _idleOrder.clear();
    _due.clear();
  }
  _delete(all);
}

size_t YRContextRegistry::KeyCount() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _keys.size();
}

size_t YRContextRegistry::ContextCount() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _contexts.size();
}

YRHTMLStartKontextN* YRContextRegistry::Find(const std::string& key) const {
  std::lock_guard<std::mutex> lock(_mutex);
  const auto found = _keys.find(key);
  return found == _keys.end() ? nullptr : found->second;
}

void YRContextRegistry::_enter(const std::string& key, Context* context,
                               std::vector<Context*>& touched) {
  // A null context, for example from a make function that returns nullptr, is not entered.
  if (context == nullptr) return;
  // Erasing first keeps each key naming exactly one context.
  _erase(key, touched);
  _keys[key] = context;
  Use& use = _contexts[context];
  use.keys.push_back(key);
  if (key != kDefaultKey && !use.inIdleOrder) {
    use.inIdleOrder = true;
    use.idlePlace = _idleOrder.insert(_idleOrder.end(), context);
    _set_due(context, use);
  }
}

void YRContextRegistry::_erase(const std::string& key, std::vector<Context*>& touched) {
  const auto found = _keys.find(key);
  if (found == _keys.end()) return;
  Context* context = found->second;
  _keys.erase(found);
  touched.push_back(context);
  Use& use = _contexts[context];
  // The key is in this list, because _keys and use.keys change together.
  use.keys.erase(std::find(use.keys.begin(), use.keys.end(), key));
  // Only the loss of the last key takes the context out of the idle list and the timer; it stays
  // in _contexts until _collect_if_unused.
  if (!use.keys.empty() || !use.inIdleOrder) return;
  _idleOrder.erase(use.idlePlace);
  use.inIdleOrder = false;
  _clear_due(context, use);
}

void YRContextRegistry::_forget(Context* context, std::vector<Context*>& touched) {
  // A copy: each erase shortens the context's own list.
  const std::vector<std::string> keys = _contexts[context].keys;
  for (const std::string& key : keys) _erase(key, touched);
}

void YRContextRegistry::_mark_used(Use& use) {
  // Moves the node to the back as the most recently used; a list splice keeps idlePlace valid.
  _idleOrder.splice(_idleOrder.end(), _idleOrder, use.idlePlace);
}

void YRContextRegistry::_set_due(Context* context, Use& use, int64_t earliest) {
  _clear_due(context, use);
  const int64_t remainingUs = context->TimeToExpiry();
  if (remainingUs == std::numeric_limits<int64_t>::max()) return;  // never expires
  // TimeToExpiry is rounded up to milliseconds, and a negative value counts as 0: 1500 gives 2, so
  // due becomes now plus 2 ms, unless earliest is later.
  use.due = std::max(steady_ms() + std::max<int64_t>((remainingUs + 999) / 1000, 0), earliest);
  use.hasDue = true;
  _due.emplace(use.due, context);
}

void YRContextRegistry::_clear_due(Context* context, Use& use) {
  if (!use.hasDue) return;
  // Entries are keyed by the pair of due time and context, so use.due must still hold the time
  // that was inserted.
  _due.erase({use.due, context});
  use.hasDue = false;
}

bool YRContextRegistry::_busy(Context* context, const Use& use) const {
  return use.dispatching != 0 || context->RequestsInFlight() != 0;
}

void YRContextRegistry::_collect_if_unused(Context* context, std::vector<Context*>& doomed) {
  const auto found = _contexts.find(context);
  if (found == _contexts.end()) return;
  const Use& use = found->second;
  if (use.keys.empty() && !_busy(context, use)) {
    doomed.push_back(context);
    _contexts.erase(found);
  }
}

// Every caller runs this after releasing _mutex, so waiting on handlers never happens under the
// lock.
void YRContextRegistry::_delete(const std::vector<Context*>& contexts) {
  for (Context* context : contexts) {
    // The last answer's handler may still be leaving the context.
    context->WaitForHandlers();
    // A dialog that goes without returning must not leave its box behind.
    context->LeaveParent();
    delete context;
  }
}
