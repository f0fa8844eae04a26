#pragma once
// Browser statements that the script writers return beside their change of
// the page model. Every text put into a script string literal is escaped, so
// a value with quotes, backslashes, line ends or "</script>" arrives as it is.

#include <string>

/// The text escaped for a double-quoted script literal: the escapes of the
/// script form, U+2028 and U+2029 as escapes, and "</" as "<\/" so that it
/// cannot end a script element. The result holds no line end.
std::string script_literal(const std::string& text);

/// document.getElementById("id").setAttribute("name","value");
std::string set_attribute_statement(const std::string& id, const std::string& name,
                                    const std::string& value);

/// document.getElementById("id").innerHTML="text";
std::string inner_html_statement(const std::string& id, const std::string& text);

/// A block that removes the element of that id from the loaded page.
std::string remove_element_block(const std::string& id);
