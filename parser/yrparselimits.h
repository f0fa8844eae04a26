#pragma once
// Limits of the document parser, shared by every grammar.

#include <cstdint>

/// Open elements (and CSS rule blocks) nested deeper than this end the parse.
/// Every walk over a tree built from outside input (result building, printing,
/// re-output, freeing) recurses once per level, so this bounds their stack use.
inline constexpr int32_t kMaxNestingDepth = 2000;

/// Throws YRException1I "document nested too deeply" with the position when
/// `level` (the depth a new element would get) is beyond kMaxNestingDepth.
void check_nesting_depth(int32_t level, uint32_t position);
