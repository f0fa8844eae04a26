#pragma once
// The message of what a call throws.

#include <functional>
#include <string>

/// The message of the YRException that the call throws, or "" when it throws none.
std::string failure_of(const std::function<void()>& call);
