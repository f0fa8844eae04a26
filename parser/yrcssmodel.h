#pragma once
// Handing parse nodes on to the CSS model: the kind that the node's grammar
// registers under the node's name adds the node's model objects to a target.

#include <string>

struct YRDTDElementStruct;
class YRCSSElement;

/// The answer of the node's kind's AddToCSSModel for the target; null, and
/// nothing added, for a node of no registered kind.
YRCSSElement* add_to_css_model(const std::string& text, YRDTDElementStruct* node,
                               YRCSSElement* target);

/// Hands on every child of the node, in order, with the target; the answers
/// are not used.
void add_children_to_css_model(const std::string& text, YRDTDElementStruct* node,
                               YRCSSElement* target);
