/*
 * Throws, with the document position, when the depth a new element would get passes the limit.
 */
#include "parser/yrparselimits.h"

#include "foundation/yrexception.h"

void check_nesting_depth(int32_t level, uint32_t position) {
  if (level <= kMaxNestingDepth) return;
  throw YRException1I("document nested too deeply", static_cast<int32_t>(position), __LINE__,
                      "yrparselimits");
}
