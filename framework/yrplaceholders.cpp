#include "framework/yrplaceholders.h"

#include <vector>

namespace {

// A replacement not yet read through, and how deep it is nested.
struct InsertedText {
  size_t bottom;  // index in the pending text of its last byte
  uint32_t level;
};

}  // namespace

// The text still to be read is kept reversed, so that reading its first byte
// and putting a replacement in front of it are both cheap at the string's
// end: every byte is read once, however many replacements there are.
void expand_placeholders(std::string& text, const YRPlaceholderLookup& lookup) {
  const size_t first = text.find("[[");
  if (first == std::string::npos) return;
  std::string done = text.substr(0, first);
  std::string pending(text.rbegin(), text.rend() - static_cast<std::ptrdiff_t>(first));
  std::vector<InsertedText> inserted;  // innermost last
  size_t insertedBytes = 0;

  while (!pending.empty()) {
    while (!inserted.empty() && pending.size() <= inserted.back().bottom) inserted.pop_back();
    const size_t size = pending.size();
    if (size < 2 || pending[size - 1] != '[' || pending[size - 2] != '[') {
      done += pending.back();
      pending.pop_back();
      continue;
    }
    // The first "]]" after the "[[" is the last one before it in reverse.
    const size_t close = size < 4 ? std::string::npos : pending.rfind("]]", size - 4);
    if (close == std::string::npos) break;
    const uint32_t level = inserted.empty() ? 0 : inserted.back().level;
    if (level >= kMaxPlaceholderLevels) break;
    const std::string key(pending.rbegin() + 2,
                          pending.rbegin() + static_cast<std::ptrdiff_t>(size - close - 2));
    const size_t room = kMaxPlaceholderOutput - insertedBytes;
    const std::optional<std::string> found = lookup(key, room);
    if (!found || found->size() > room) break;
    const std::string& replacement = *found;

    pending.resize(close);
    while (!inserted.empty() && pending.size() <= inserted.back().bottom) inserted.pop_back();
    if (replacement.empty()) continue;
    inserted.push_back({pending.size(), level + 1});
    pending.append(replacement.rbegin(), replacement.rend());
    insertedBytes += replacement.size();
  }
  done.append(pending.rbegin(), pending.rend());
  text = std::move(done);
}
