#include "net/yrcontextregistry.h"

#include <iostream>

#include "foundation/yrlog.h"
#include "framework/yrstartkontext.h"
#include "net/yrworkerresult.h"

const std::string YRContextRegistry::kDefaultKey = "einzig";

YRContextRegistry::~YRContextRegistry() { Clear(); }

void YRContextRegistry::EnsureDefault(const std::function<YRHTMLStartKontextN*()>& make) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<YRHTMLStartKontextN*> touched;
  if (_keys.empty()) _enter(kDefaultKey, make(), touched);
}

YRHTMLStartKontextN* YRContextRegistry::Acquire(const std::string& frimoid, bool& known) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto found = frimoid.empty() ? _keys.end() : _keys.find(frimoid);
  known = found != _keys.end();
  if (!known) found = _keys.find(kDefaultKey);
  if (found == _keys.end()) return nullptr;
  ++_contexts[found->second].dispatching;
  return found->second;
}

void YRContextRegistry::Release(YRHTMLStartKontextN* context) {
  std::vector<YRHTMLStartKontextN*> doomed;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto found = _contexts.find(context);
    if (found == _contexts.end() || found->second.dispatching == 0) return;
    --found->second.dispatching;
    _collect_if_unused(context, doomed);
  }
  _delete(doomed);
}

void YRContextRegistry::Apply(YRWorkerResult& result) {
  std::vector<YRHTMLStartKontextN*> doomed;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<YRHTMLStartKontextN*> touched;
    auto* handed = static_cast<YRHTMLStartKontextN*>(result.context);
    bool replaced = false;
    for (const auto& [id, value] : result.ids) {
      if (_keys.count(id) == 0) continue;
      if (handed != nullptr) {
        _enter(id, handed, touched);
        result.context = nullptr;
      }
      yrlog.Channel(5) << "using known HTML-context: " << id << std::endl;
      replaced = true;
      break;
    }
    if (!replaced && handed != nullptr && !result.ids.empty()) {
      for (const auto& [id, value] : result.ids) {
        _enter(id, handed, touched);
        yrlog.Channel(5) << "declaring and using HTML-context: " << id << std::endl;
      }
      result.context = nullptr;
    }
    for (const std::string& id : result.dropList) {
      if (id != kDefaultKey) _erase(id, touched);
    }
    for (YRHTMLStartKontextN* context : touched) _collect_if_unused(context, doomed);
  }
  _delete(doomed);
}

void YRContextRegistry::Sweep() {
  std::vector<YRHTMLStartKontextN*> doomed;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto defaultEntry = _keys.find(kDefaultKey);
    YRHTMLStartKontextN* defaultContext =
        defaultEntry == _keys.end() ? nullptr : defaultEntry->second;
    std::vector<std::string> idle;
    for (const auto& [key, context] : _keys) {
      if (context == defaultContext) continue;
      const Use& use = _contexts[context];
      if (use.dispatching == 0 && context->RequestsInFlight() == 0 && context->IsExpired()) {
        idle.push_back(key);
      }
    }
    std::vector<YRHTMLStartKontextN*> touched;
    for (const std::string& key : idle) _erase(key, touched);
    // Also those that were still answering when their last key went.
    for (const auto& [context, use] : _contexts) touched.push_back(context);
    for (YRHTMLStartKontextN* context : touched) _collect_if_unused(context, doomed);
  }
  _delete(doomed);
}

void YRContextRegistry::Clear() {
  std::vector<YRHTMLStartKontextN*> all;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [context, use] : _contexts) all.push_back(context);
    _contexts.clear();
    _keys.clear();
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

void YRContextRegistry::_enter(const std::string& key, YRHTMLStartKontextN* context,
                               std::vector<YRHTMLStartKontextN*>& touched) {
  if (context == nullptr) return;
  _erase(key, touched);
  _keys[key] = context;
  ++_contexts[context].keys;
}

void YRContextRegistry::_erase(const std::string& key,
                               std::vector<YRHTMLStartKontextN*>& touched) {
  const auto found = _keys.find(key);
  if (found == _keys.end()) return;
  --_contexts[found->second].keys;
  touched.push_back(found->second);
  _keys.erase(found);
}

void YRContextRegistry::_collect_if_unused(YRHTMLStartKontextN* context,
                                           std::vector<YRHTMLStartKontextN*>& doomed) {
  const auto found = _contexts.find(context);
  if (found == _contexts.end()) return;
  const Use& use = found->second;
  if (use.keys == 0 && use.dispatching == 0 && context->RequestsInFlight() == 0) {
    doomed.push_back(context);
    _contexts.erase(found);
  }
}

void YRContextRegistry::_delete(const std::vector<YRHTMLStartKontextN*>& contexts) {
  for (YRHTMLStartKontextN* context : contexts) {
    // The last answer's handler may still be leaving the context.
    context->WaitForHandlers();
    delete context;
  }
}
