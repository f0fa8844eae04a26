#pragma once
// The two fixed texts that every context serves itself: the browser-side
// script library ("/frimodhtml.js") and the framework's style sheet
// ("/frimocss.css").

#include <string>

/// The script library: element lookup and content access across the old and
/// the standard element models, script reloading and element dragging.
std::string frimo_dhtml_library();

/// The framework's style sheet, generated from its rule list.
std::string frimo_style_sheet();
