#pragma once
// What every result builder shares: how a failed build is reported, and how a
// child node's result is built and appended. A builder holds what it builds
// in a unique_ptr, so a failure deletes it on the way out.

#include <iostream>
#include <memory>
#include <string>

#include "foundation/yrexception.h"
#include "foundation/yrstring.h"
#include "parser/yrdtd.h"

class YRXMLComplexElement;

/// Raises the failure of a build: a YRException1I at the position, or a
/// plain YRException for kNoPosition.
[[noreturn]] void throw_build_failure(const std::string& message, uint32_t position);

/// Runs a build. A YRException leaving it is written to standard output
/// (after the prefix) and raised again with the same message; any other
/// exception becomes "an unknown exception was caught.". A failure that
/// holds its position already (that of a nested element) keeps it; any other
/// takes `position`, the start of what the build was for (kNoPosition: none).
template <typename Build>
YRXMLComplexElement* run_builder(const char* linePrefix, Build build,
                                 uint32_t position = kNoPosition) {
  try {
    return build().release();
  } catch (const YRException1I& failure) {
    std::cout << linePrefix << failure.what() << "\n";
    throw;
  } catch (const YRException& failure) {
    std::cout << linePrefix << failure.what() << "\n";
    throw_build_failure(failure.Message(), position);
  } catch (...) {
    throw_build_failure("an unknown exception was caught.", position);
  }
}

/// The child's result, built by the kind that its grammar registers under its name.
std::unique_ptr<YRXMLComplexElement> build_child_result(const std::string& text,
                                                        YRDTDElementStruct* child);

/// Hands the element to the parent, which owns it from then on; frees it
/// instead while a YRResultsDropped lives on the thread.
void append_owned(YRXMLComplexElement& parent, std::unique_ptr<YRXMLComplexElement> element);

/// While one lives on a thread, builders free each element as soon as it is
/// built instead of appending it: a caller that wants the parse tree only
/// still has the result built, which checks and marks the tree and fails as
/// ever, but holds no more of it than one element per level at a time. Runs
/// nest.
class YRResultsDropped {
 public:
  YRResultsDropped();
  ~YRResultsDropped();
  YRResultsDropped(const YRResultsDropped&) = delete;
  YRResultsDropped& operator=(const YRResultsDropped&) = delete;
};

/// Builds the child's result and appends it to the parent.
void append_child_result(YRXMLComplexElement& parent, const std::string& text,
                         YRDTDElementStruct* child);
