#pragma once
// The grammar set of a check.

#include "parser/yrdtd.h"

/// Adds "Textdocument" and the standard grammars (HTML, the three XML keys,
/// JavaScript and CSS); the set owns them.
void add_checker_grammars(YRDTDSet& set);
