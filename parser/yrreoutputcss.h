#pragma once
// The CSS checks of the re-output's write pass: every property name, value
// set and style-attribute declaration is tested against the property table;
// the problems go to the writer's map under the line of the node.

#include <string>

#include "parser/yrreoutputwalk.h"

/// A property name: checked against the table, written, and made current.
void write_property(YRReOutputWalk& walk, YRDTDElementStruct& node, std::string_view own);
/// A zero-width value set, before its values: checks them as the value of the
/// current property and leaves the answer in the writer's valueOk.
void check_value_set(YRReOutputWalk& walk, YRDTDElementStruct& node);
/// One value of the set just checked.
void write_value(YRReOutputWalk& walk, YRDTDElementStruct& node, std::string_view own);
/// The value of a style attribute ("=", quotes and declarations), one span per piece.
void write_style_attribute(YRReOutputWalk& walk, YRDTDElementStruct& node,
                           std::string_view own);
