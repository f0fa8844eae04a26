#pragma once
// The script of the colour selector dialog: all the picking happens in the
// browser; the server sees only the colour posted with OK or Cancel.

#include <string>

/// The text served as "/color.js".
const std::string& yr_color_dialog_script();
