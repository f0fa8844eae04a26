#pragma once
// A user context whose work function "/answer" answers bytes that the caller
// keeps, for tests and benchmarks of large answers.

#include <string>

#include "framework/yrcontextfactory.h"

/// The factory of such contexts; `answer` must outlive the server.
YRContextFactory answering_context_factory(const std::string& answer);

/// `size` bytes of a pattern that does not repeat within 1 MiB.
std::string answer_bytes(size_t size);
