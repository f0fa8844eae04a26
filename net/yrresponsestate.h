#pragma once
// The hand-over of a response between the context that answers it and the
// connection that sends it: state 1 while a context works on it, 2 when it
// is ready. Each change wakes the connection's manage request job.

#include "net/yroutheader.h"

/// State 1, then wakes the connection.
void yr_begin_response(YRHTMLoutHeader& response);
/// Wakes the connection, then state 2: the store is the last touch of the
/// record, as the connection may go on with it at once.
void yr_complete_response(YRHTMLoutHeader& response);
