#pragma once
// The browser side of the widget manager: the script that carries an element's
// event to the server, and the hidden form it posts.

#include <string>

/// Defines frimowidgethandler, frimowidgethandlerP1, frimowidgetsuccess and frimosubmit.
std::string frimo_widget_script();

/// The hidden widget form "frimowidgetform", carrying the frimoid.
std::string frimo_widget_form(const std::string& frimoid);
