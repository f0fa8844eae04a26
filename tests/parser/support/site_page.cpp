/*
 * Builds a synthetic HTML page by appending numbered sections to a fixed head until the requested
 * size is reached.
 */
#include "parser/support/site_page.h"

std::string site_like_page(size_t size) {
  std::string text =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Generated page</title>\n<link rel=\"stylesheet\" href=\"/site.css\">\n"
      "<style>\n/* page */ body { margin: 0; font: 14px/1.4 Arial, sans-serif; }\n"
      "@media print { nav { display: none; } }\n</style>\n"
      "<script>function go(a, b) { return a < b ? \"<b>\" + a + \"</b>\" : b; }</script>\n"
      "</head>\n<body>\n";
  // The size is checked only before each section, so the page can overshoot by up to one section
  // plus the closing tags; a size of 0 still gives the head and the closing tags.
  for (size_t item = 0; text.size() < size; ++item) {
    // The item number makes ids, links and values differ between sections.
    const std::string n = std::to_string(item);
    text += "<div class=\"section\" id=\"s" + n + "\">\n<h2>Section " + n + "</h2>\n";
    text += "<!-- section " + n + " -->\n";
    text += "<p>Some words of running text, with <a href=\"/p/" + n +
            "\">a link</a> and <em>emphasis</em>, as paragraphs have.\n";
    text += "<p style=\"color: #333; margin-top: 4px\">A second paragraph<br>on two lines.\n";
    text += "<ul>\n<li>first item\n<li>second item\n<li><img src=\"/i/" + n +
            ".png\" alt=\"picture\">\n</ul>\n";
    text += "<table>\n<tr><th>Name<th>Value</tr>\n<tr><td>width<td>" + n + "</tr>\n</table>\n";
    text += "<form action=\"/f\"><input name=\"q\" value=\"" + n + "\"></form>\n</div>\n";
  }
  return text + "</body>\n</html>\n";
}
