#pragma once
// Placeholders in stored page texts: "[[key]]", the key holding no "]]".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// The replacement of one placeholder's key, or nothing when it would be
/// longer than `room` bytes; a lookup builds no more than that.
using YRPlaceholderLookup =
    std::function<std::optional<std::string>(const std::string& key, size_t room)>;

/// A replacement that holds placeholders is expanded in turn, up to this many levels.
constexpr uint32_t kMaxPlaceholderLevels = 32;
/// All replacements of one expansion together stay within this many bytes.
constexpr size_t kMaxPlaceholderOutput = size_t{1} << 20;

/// Replaces every placeholder, left to right, by what the lookup gives for
/// its key; the search goes on at the start of the replacement, so the
/// replacement's own placeholders are expanded too. Expansion stops, leaving
/// the rest of the text as it is, at a "[[" without a later "]]", at a
/// placeholder nested deeper than kMaxPlaceholderLevels, or at a replacement
/// that would pass kMaxPlaceholderOutput.
void expand_placeholders(std::string& text, const YRPlaceholderLookup& lookup);
