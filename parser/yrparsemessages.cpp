/*
 * Builds the pieces of parser messages: a line's aroundline link, and the fatal error naming a
 * grammar with its line and the text length.
 */
#include "parser/yrparsemessages.h"

std::string line_anchor(uint32_t line) {
  const std::string number = std::to_string(line);
  return " <a href=\"#aroundline" + number + "\">around line " + number + "</a>";
}

std::string unknown_object_message(const std::string& prefix, const std::string& grammarName,
                                   uint32_t line, size_t textLength) {
  return prefix + grammarName + " object around line " + std::to_string(line) + "/" +
         std::to_string(textLength);
}
