#pragma once
// Texts the parser composes: warnings are HTML shown in the checker's page,
// so every piece taken from the document is escaped, and each refers to its
// lines by "aroundline" anchors.

#include <cstdint>
#include <string>

#include "foundation/yrstring.h"

/// " <a href="#aroundlineL">around line L</a>".
std::string line_anchor(uint32_t line);

/// The fatal error of a document loop: prefix, grammar name,
/// " object around line ", line, "/", text length.
std::string unknown_object_message(const std::string& prefix, const std::string& grammarName,
                                   uint32_t line, size_t textLength);
