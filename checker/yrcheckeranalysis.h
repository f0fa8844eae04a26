#pragma once
// The analysis area of the checker page: a slider that shares the width
// between the analysed text and a sandboxed frame with the document, and the
// preformatted block of the check.

#include <string>

#include "checker/yrdocumentcheck.h"

class YRXMLComplexElement;

/// Empties the area and fills it anew; the frame loads `frameSource`. The
/// check may replace the result line in the body.
void rebuild_analysis_area(YRXMLComplexElement& body, YRXMLComplexElement& area,
                           const std::string& frameSource, const YRCheckInput& input);
