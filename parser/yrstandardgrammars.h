#pragma once
// The grammars that a parse of an HTML page needs: the HTML grammar and those
// it hands embedded content to, and the XML grammar under its three keys.

#include "parser/yrdtd.h"

/// Adds "HTMLdocument", "XMLdocument", "SVGdocument", "X3Ddocument",
/// "JSdocument" and "CSSdocument", each a new grammar that the set owns.
void add_standard_grammars(YRDTDSet& set);
