#pragma once
// The factory through which a start context makes the user's own context.

#include <functional>

class YRHTMLStartKontextN;
class YRFrimoApplication;

/// Gives a new context owned by the caller, or null (page contexts answer their own page).
using YRContextFactory =
    std::function<YRHTMLStartKontextN*(YRHTMLStartKontextN* startContext,
                                       YRFrimoApplication* application)>;
