/*
 * Starts the checker: frimomain builds the viewport and hands it make_kolvey_application, which
 * prints the banner, gathers the listener records and builds the application. The application is
 * given make_checker_context as the function that turns a start context into a checker page. In
 * TLS builds the listener records take the certificate and key names from the settings file.
 */
#include "checker/yrstartup.h"

#include <iostream>
#include <map>

#include "checker/yrcheckerpage.h"
#include "foundation/yrstring.h"
#include "model/yrxmlsetting.h"
#include "net/yrapplication.h"

namespace {

const char kCheckerVersion[] = "1.2.0";
const char kSettingsFile[] = "./kolvey.xml";
constexpr uint32_t kHttpsPort = 8001;

}  // namespace

std::string kolvey_banner() {
  return std::string("Kolve++ ") + kCheckerVersion + " based on FrimoFrame " + framework_version() +
         " release#: " + release_number();
}

std::vector<YRInterfaceRecord> kolvey_interface_records(const std::string& settingsFile) {
  // The HTTP record is always first; the HTTPS record is appended only when YR_WITH_TLS is
  // defined.
  std::vector<YRInterfaceRecord> records{YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTP)};
#ifdef YR_WITH_TLS
  const std::string certificate =
      readxmlsetting(settingsFile, "kolvey", "kolvey", "kolveyserverssl", "cacert", "cacert.pem");
  const std::string key =
      readxmlsetting(settingsFile, "kolvey", "kolvey", "kolveyserverssl", "privkey", "privkey.pem");
  // The map keys "cacertificate" and "privatekey" carry the two names read above to the HTTPS
  // listener.
  records.emplace_back("127.0.0.1", kHttpsPort, YR_INTERFACE_HTTPS,
                       std::map<std::string, std::string>{{"cacertificate", certificate},
                                                          {"privatekey", key}});
#else
  (void)settingsFile;  // builds without TLS read no settings
#endif
  return records;
}

YRFrimoApplication* make_kolvey_application(YRAppViewportBase* viewport, bool) {
  std::cout << kolvey_banner() << std::endl;
  std::map<std::string, std::string> options;
  // The settings path is relative, so it is resolved against the process's working directory.
  std::vector<YRInterfaceRecord> records = kolvey_interface_records(kSettingsFile);
  return new YRFrimoApplication(viewport->Storage(), &records, make_checker_context, &options);
}

YRHTMLStartKontextN* make_checker_context(YRHTMLStartKontextN* startContext,
                                          YRFrimoApplication* application) {
  // GetConfig's result is dereferenced, so the start context must have a configuration; the page
  // gets no parent.
  return new YRHTMLKontextKolveWEBbase(application, 1, "kolvey", *startContext->GetConfig(),
                                       nullptr, "kolveyserver");
}

YRAppViewportBase* frimomain(int, char**, bool) {
  return new YRAppViewportBase("XKolvey", "kolvey", make_kolvey_application);
}
