#pragma once
// Pieces of the CSS value check that stand on their own: normalisation of a
// value text and the unit sets numbers are tested against.

#include <set>
#include <string>

/// The text without its complete "/* ... */" comments; an unterminated
/// comment and everything after it stay.
std::string remove_comments(std::string text);
/// The text without any "!important".
std::string remove_important(std::string text);

/// "cm", "mm", "in", "pt", "pc", "em", "ex", "ch", "rem", "vw", "vh", "vmin", "vmax", "px".
const std::set<std::string>& cssLengthUnits();
/// "%".
const std::set<std::string>& cssPercentUnit();
/// "ms", "s".
const std::set<std::string>& cssTimeUnits();
