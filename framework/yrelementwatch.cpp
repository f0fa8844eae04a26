/*
 * Keeps a map from each watched element to the watchers told of its death, with the watch set as
 * observer of each element that has watchers. A link registers itself as a watcher through Set and
 * clears its pointer when told of the death, so a link that outlives its element reads null.
 */
#include "framework/yrelementwatch.h"

#include <algorithm>

YRElementWatch::~YRElementWatch() {
  // Only entries still in the map are touched; ElementDestroyed has already erased the dead
  // elements.
  for (const auto& entry : _watchers) entry.first->SetObserver(nullptr);
}

void YRElementWatch::Watch(YRXMLComplexElement* element, YRWidgetManager_base* watcher) {
  if (element == nullptr || watcher == nullptr) return;
  std::vector<YRWidgetManager_base*>& watchers = _watchers[element];
  // A repeated pair is added once, so that watcher is told once.
  if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) {
    watchers.push_back(watcher);
  }
  // Set on every call, since the element reports to only one observer.
  element->SetObserver(this);
}

void YRElementWatch::Unwatch(YRXMLComplexElement* element, YRWidgetManager_base* watcher) {
  const auto found = _watchers.find(element);
  if (found == _watchers.end()) return;
  std::vector<YRWidgetManager_base*>& watchers = found->second;
  watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
  // Once the last watcher is gone, the element drops its observer and the map drops its entry.
  if (watchers.empty()) {
    element->SetObserver(nullptr);
    _watchers.erase(found);
  }
}

void YRElementWatch::UnwatchAll(YRWidgetManager_base* watcher) {
  // erase returns the next entry, which keeps the loop valid while it removes entries.
  for (auto entry = _watchers.begin(); entry != _watchers.end();) {
    std::vector<YRWidgetManager_base*>& watchers = entry->second;
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
    if (watchers.empty()) {
      entry->first->SetObserver(nullptr);
      entry = _watchers.erase(entry);
    } else {
      ++entry;
    }
  }
}

void YRElementWatch::ElementDestroyed(YRXMLComplexElement* element) {
  const auto found = _watchers.find(element);
  if (found == _watchers.end()) return;
  // Taken out first: a watcher may watch or unwatch other elements meanwhile.
  const std::vector<YRWidgetManager_base*> watchers = std::move(found->second);
  _watchers.erase(found);
  for (YRWidgetManager_base* watcher : watchers) watcher->ElementDestroyed(element);
}

YRElementLink::~YRElementLink() { Set(nullptr, nullptr); }

void YRElementLink::Set(YRElementWatch* watch, YRXMLComplexElement* element) {
  // The old pair is unwatched first; a link whose element died holds null and skips this.
  if (_watch != nullptr && _element != nullptr) _watch->Unwatch(_element, this);
  _watch = watch;
  // Without a watch the link points at nothing, whatever element is passed.
  _element = watch != nullptr ? element : nullptr;
  if (_element != nullptr) _watch->Watch(_element, this);
}

void YRElementLink::ElementDestroyed(YRXMLComplexElement* element) {
  // Another element's death leaves the link as it is.
  if (element == _element) _element = nullptr;
}
