/*
 * Runs a call and returns its YRException message, or "" when nothing is thrown.
 */
#include "framework/support/thrown.h"

#include "foundation/yrexception.h"

std::string failure_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const YRException& e) {
    return e.what();
  }
  return "";
}
