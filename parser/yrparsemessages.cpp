#include "parser/yrparsemessages.h"

std::string line_anchor(uint32_t line) {
  const std::string number = std::to_string(line);
  return " <a href=\"#aroundline" + number + "\">around line " + number + "</a>";
}

std::string escape_markup(const std::string& piece) {
  std::string escaped;
  escaped.reserve(piece.size());
  for (const char byte : piece) {
    switch (byte) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += byte;
    }
  }
  return escaped;
}

std::string unknown_object_message(const std::string& prefix, const std::string& grammarName,
                                   uint32_t line, size_t textLength) {
  return prefix + grammarName + " object around line " + std::to_string(line) + "/" +
         std::to_string(textLength);
}
