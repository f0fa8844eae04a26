#pragma once
// A generated page as sites write them, for measures of the parser: the
// parser benchmark's realistic page and the memory test's.

#include <cstddef>
#include <string>

/// A head with style and script, then sections of paragraphs, lists with
/// omitted end tags, tables, links, images and forms, up to at least `size`
/// bytes.
std::string site_like_page(size_t size);
