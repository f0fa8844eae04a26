#pragma once
// Page elements that widgets and event bindings point at die with their page,
// and an element tells only one observer. The watch is that observer for every
// element of a context's pages and passes each death on to everyone watching.

#include <map>
#include <vector>

#include "model/yrelement.h"

class YRElementWatch : public YRWidgetManager_base {
 public:
  YRElementWatch() = default;
  YRElementWatch(const YRElementWatch&) = delete;
  YRElementWatch& operator=(const YRElementWatch&) = delete;
  /// Elements still watched (all alive) lose their observer link.
  ~YRElementWatch() override;

  /// The watcher's ElementDestroyed runs when the element dies; once per pair.
  void Watch(YRXMLComplexElement* element, YRWidgetManager_base* watcher);
  void Unwatch(YRXMLComplexElement* element, YRWidgetManager_base* watcher);
  void UnwatchAll(YRWidgetManager_base* watcher);
  void ElementDestroyed(YRXMLComplexElement* element) override;

 private:
  std::map<YRXMLComplexElement*, std::vector<YRWidgetManager_base*>> _watchers;
};

/// A pointer to a page element that turns null when the element dies.
class YRElementLink : private YRWidgetManager_base {
 public:
  YRElementLink() = default;
  YRElementLink(const YRElementLink&) = delete;
  YRElementLink& operator=(const YRElementLink&) = delete;
  ~YRElementLink() override;

  /// Points at the element (null: at nothing), watched through the watch.
  void Set(YRElementWatch* watch, YRXMLComplexElement* element);
  YRXMLComplexElement* Get() const { return _element; }

 private:
  void ElementDestroyed(YRXMLComplexElement* element) override;

  YRElementWatch* _watch = nullptr;
  YRXMLComplexElement* _element = nullptr;
};
