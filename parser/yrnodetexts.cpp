/*
 * Keeps a node's texts behind one tagged pointer whose two low bits say what it leads to. Setting
 * an error text on a node with shared tag texts, or asking for tags of its own, goes through
 * MadeBoth, which moves or copies what the node had into one owned record before pointing at it.
 * Clear frees only the owned kinds, and each repointing that drops an owned target clears first.
 */
#include "parser/yrnodetexts.h"

#include <memory>
#include <utility>

static_assert(alignof(std::string) > 3 && alignof(YRTagTexts) > 3,
              "the two low address bits tell what a node's texts point at");

// An empty text drops only the error: an owned record keeps its tags with an empty error text, and
// shared tag texts stay as they are.
YRNodeTexts& YRNodeTexts::operator=(std::string text) {
  if (text.empty()) {
    switch (KindOf()) {
      case kBoth:
        if (bits_ != 0) Target<Both>()->errortext = std::string();
        break;
      case kSharedError:
      case kOwnedError:
        Clear();
        break;
      case kSharedTags:
        break;
    }
    return *this;
  }
  switch (KindOf()) {
    case kBoth:
      if (bits_ == 0) break;
      Target<Both>()->errortext = std::move(text);
      return *this;
    case kSharedTags:
      MadeBoth().errortext = std::move(text);
      return *this;
    case kOwnedError:
      *Target<std::string>() = std::move(text);
      return *this;
    case kSharedError:
      break;
  }
  // Reached with no pointer or with a shared constant, neither of them owned, so nothing is freed
  // before the new string is pointed at.
  Point(new std::string(std::move(text)), kOwnedError);
  return *this;
}

void YRNodeTexts::Share(const std::string& constant) {
  if (constant.empty()) {
    *this = std::string();
    return;
  }
  switch (KindOf()) {
    case kBoth:
      if (bits_ == 0) break;
      Target<Both>()->errortext.Share(constant);
      return;
    case kSharedTags:
      MadeBoth().errortext.Share(constant);
      return;
    case kOwnedError:
      Clear();
      break;
    case kSharedError:
      break;
  }
  // Only the address is kept, so the constant must outlive these texts.
  Point(&constant, kSharedError);
}

const std::string& YRNodeTexts::None() {
  static const std::string none;
  return none;
}

const YRTagTexts& YRNodeTexts::NoTags() {
  static const YRTagTexts none;
  return none;
}

const std::string& YRNodeTexts::Stored() const {
  switch (KindOf()) {
    case kBoth:
      return Target<Both>()->errortext.str();
    case kSharedError:
    case kOwnedError:
      return *Target<const std::string>();
    case kSharedTags:
      break;
  }
  return None();
}

YRTagTexts& YRNodeTexts::OwnTags() { return MadeBoth().tags; }

bool YRNodeTexts::ShareTags(std::string_view tagname, std::string_view tagtext) {
  if (KindOf() != kSharedTags && bits_ != 0) return false;  // texts of its own, or an error
  // Nothing is owned here, so dropping the pointer frees nothing.
  if (tagname.empty() && tagtext.empty()) {
    bits_ = 0;
    return true;
  }
  const YRTagTexts* shared = shared_tag_texts(tagname, tagtext);
  if (shared == nullptr) return false;
  Point(shared, kSharedTags);
  return true;
}

YRNodeTexts::Both& YRNodeTexts::MadeBoth() {
  if (KindOf() == kBoth && bits_ != 0) return *Target<Both>();
  auto both = std::make_unique<Both>();
  switch (KindOf()) {
    case kSharedError:
      both->errortext.Share(*Target<const std::string>());
      break;
    case kOwnedError:
      both->errortext = std::move(*Target<std::string>());
      break;
    // For example, a node sharing tag texts that is then given an error text gets a record with
    // copies of both tag texts beside the new error.
    case kSharedTags: {
      const YRTagTexts& shared = *Target<const YRTagTexts>();
      set_tag_text(both->tags.tagname, shared.tagname);
      set_tag_text(both->tags.tagtext, shared.tagtext);
      break;
    }
    case kBoth:
      break;
  }
  // Frees the old owned target only after its text has been moved out.
  Clear();
  Point(both.release(), kBoth);
  return *Target<Both>();
}

void YRNodeTexts::Clear() {
  switch (KindOf()) {
    case kBoth:
      delete Target<Both>();
      break;
    case kOwnedError:
      delete Target<std::string>();
      break;
    case kSharedError:
    case kSharedTags:
      break;
  }
  bits_ = 0;
}
