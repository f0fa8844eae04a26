#pragma once
// The address that a reference in a response names, read against the address
// that was asked: what a "Location" field holds may be relative.

#include <string>

#include "net/yrurl.h"

/// `reference` as it is when it begins with a scheme; otherwise resolved
/// against `base`: "//host/..." takes the base's scheme, "/path" its scheme
/// and authority, "path" the base path's folder, "?query" and "#fragment" the
/// base path. "." and ".." segments are taken out of a resolved path. The
/// result names the base's port always and drops its user and password.
std::string resolve_url_reference(const YRURL& base, const std::string& reference);
