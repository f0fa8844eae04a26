#pragma once
// The live contexts of the application by frimoid. A context may stand under
// several keys; it is deleted only when no key, no request being dispatched
// and no request queued or answered refers to it any more.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class YRHTMLStartKontextN;
struct YRWorkerResult;

class YRContextRegistry {
 public:
  /// The key of the default context, which is never dropped.
  static const std::string kDefaultKey;

  YRContextRegistry() = default;
  YRContextRegistry(const YRContextRegistry&) = delete;
  YRContextRegistry& operator=(const YRContextRegistry&) = delete;
  /// Deletes every context once; only when no job uses the registry any more.
  ~YRContextRegistry();

  /// Enters the made context under "einzig" when the registry has no key at all.
  void EnsureDefault(const std::function<YRHTMLStartKontextN*()>& make);
  /// The context of a frimoid, or the default context when it is empty or not
  /// registered (`known` tells which). It stays alive until Release.
  YRHTMLStartKontextN* Acquire(const std::string& frimoid, bool& known);
  void Release(YRHTMLStartKontextN* context);
  /// Registers a context that a response handed over and drops the ids the
  /// response names; takes the result's context when it registers it.
  void Apply(YRWorkerResult& result);
  /// Drops contexts idle past their time-out and deletes those no longer used.
  void Sweep();
  /// Deletes every context; for the application's shutdown.
  void Clear();

  size_t KeyCount() const;
  /// Distinct contexts alive, registered or waiting to be deleted.
  size_t ContextCount() const;
  YRHTMLStartKontextN* Find(const std::string& key) const;

 private:
  struct Use {
    uint32_t keys = 0;
    uint32_t dispatching = 0;
  };
  /// Both note in `touched` the context whose key they take away.
  void _enter(const std::string& key, YRHTMLStartKontextN* context,
              std::vector<YRHTMLStartKontextN*>& touched);
  void _erase(const std::string& key, std::vector<YRHTMLStartKontextN*>& touched);
  /// Takes the context out of the books when nothing refers to it any more.
  void _collect_if_unused(YRHTMLStartKontextN* context, std::vector<YRHTMLStartKontextN*>& doomed);
  static void _delete(const std::vector<YRHTMLStartKontextN*>& contexts);

  mutable std::mutex _mutex;
  std::map<std::string, YRHTMLStartKontextN*> _keys;
  std::map<YRHTMLStartKontextN*, Use> _contexts;
};
