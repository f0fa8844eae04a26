/*
 * Builds the declaration as a processing instruction with fixed version and encoding.
 */
#include "framework/yrxmldeclaration.h"

YRXML_Declaration2::YRXML_Declaration2()
    : YRXML_ProcInst2("xml version=\"1.0\" encoding=\"UTF-8\"") {}
