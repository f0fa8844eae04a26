#include "parser/yrkindname.h"

#include <mutex>
#include <unordered_set>

const std::string& YRKindName::Shared(const std::string& text) {
  if (text.empty()) return Empty();
  // Never freed: names are the grammars' kind names, a few dozen, and nodes
  // may be read after their grammar is gone.
  static std::mutex* const guard = new std::mutex();
  static std::unordered_set<std::string>* const names = new std::unordered_set<std::string>();
  const std::lock_guard<std::mutex> lock(*guard);
  return *names->insert(text).first;
}
