// The response record only holds contexts; deleting one needs the context
// class whole, which the framework brings in framework/yrkontext.h. Once
// that header exists this file reduces to the plain delete (a build tree made
// before the header appeared must be reconfigured or touched to pick it up).
#include "net/yroutheader.h"

#if __has_include("framework/yrkontext.h")
#include "framework/yrkontext.h"

void yr_delete_kontext(YRHTMLStartKontext* kontext) { delete kontext; }
#else
// Without the framework's context class no context can exist to be handed over.
void yr_delete_kontext(YRHTMLStartKontext*) {}
#endif
