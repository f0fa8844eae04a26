#pragma once
// Language pages: static pages of a site in several languages kept in step
// with one master page. A section NAME is the text between
// "<!--begin_NAME-->" and "<!--end_NAME-->"; the markers stay in place.

#include <cstdint>
#include <string>

/// Replaces the content of every section of that name with the replacement;
/// true when at least one was replaced. A replacement is never searched
/// again, even when it holds the section's own begin marker.
bool replace_marked_section(std::string& text, const std::string& name,
                            const std::string& replacement);

/// Copies every section of the master page at `source` into the language page
/// at `target` (its first path component is its language code) and fills its
/// "PageCode" section with the page's language and the links to its other
/// languages. A master or page that is missing or empty leaves everything as
/// it was. Always 0.
int32_t write_language_pages(const std::string& target, const std::string& source);
