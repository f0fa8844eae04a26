#pragma once
// The children of a parse-tree node, in text order.

#include "foundation/yrpointerlist.h"

struct YRDTDElementStruct;

// Containers of CSS declarations and value sets mostly hold five to eight,
// but many hold ten to twelve (a declaration's blanks and terminator count),
// and each growth is a heap block more.
using YRNodeList = YRPointerList<YRDTDElementStruct, 12>;
