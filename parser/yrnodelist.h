#pragma once
// The children of a parse-tree node, in text order.

#include "foundation/yrpointerlist.h"

struct YRDTDElementStruct;

// The first heap block is the size the parent's kind asks for (see
// YRDTDElement's firstChildBlock_).
using YRNodeList = YRPointerList<YRDTDElementStruct, 12>;
