#pragma once
// What ties the checker to the framework: the shell with its names, the
// application with its listeners, and the user's checker page.

#include <string>
#include <vector>

#include "framework/yrappviewport.h"
#include "net/yrinterface.h"

class YRFrimoApplication;
class YRHTMLStartKontextN;

/// The start banner: "Kolve++ 1.2.0 based on FrimoFrame 1.13.0 release#: 63".
std::string kolvey_banner();

/// The HTTP listener on a port that the system chooses; in TLS builds also
/// the HTTPS listener on 8001 with the certificate and key named in the settings file.
std::vector<YRInterfaceRecord> kolvey_interface_records(const std::string& settingsFile);

/// Prints the banner and makes the server application of the viewport.
YRFrimoApplication* make_kolvey_application(YRAppViewportBase* viewport, bool withWindow);

/// A new checker page for the user, reached under "/kolvey".
YRHTMLStartKontextN* make_checker_context(YRHTMLStartKontextN* startContext,
                                          YRFrimoApplication* application);

/// The shell of the checker, owned by the caller; the arguments are not used.
YRAppViewportBase* frimomain(int argumentCount, char** argumentVector, bool withWindow);
