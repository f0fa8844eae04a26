#pragma once
// The property table, the helper grammars and the colour names as constant
// arrays, all expanded from the one list in yrcsstable.def.

#include <iterator>
#include <string_view>

/// One row of the property table: a name and its value grammar.
struct YRCSSTableRow {
  std::string_view name;
  std::string_view grammar;
};

inline constexpr YRCSSTableRow cssPropertyRows[] = {
#define YR_CSS_PROPERTY(name, grammar) {name, grammar},
#include "css/yrcsstable.def"
};

inline constexpr YRCSSTableRow cssHelperRows[] = {
#define YR_CSS_HELPER(name, grammar) {name, grammar},
#include "css/yrcsstable.def"
};

inline constexpr std::string_view cssColorNameList[] = {
#define YR_CSS_COLOR(name) name,
#include "css/yrcsstable.def"
};

static_assert(std::size(cssPropertyRows) == 175, "the property table has 175 rows");
static_assert(std::size(cssHelperRows) == 12, "the helper table has 12 rows");
static_assert(std::size(cssColorNameList) == 140, "the colour set has 140 names");
