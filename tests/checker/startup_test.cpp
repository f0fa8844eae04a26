// The factories that tie the checker to the framework.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "checker/yrcheckerpage.h"
#include "checker/yrstartup.h"
#include "framework/support/form_page.h"
#include "framework/support/scratch_directory.h"

namespace {

// The factory is called directly twice so that the two frimo IDs can be compared, which shows that
// each call makes a page of its own.
TEST(CheckerStartup, ContextFactoryMakesACheckerPageUnderKolvey) {
  QuietApplication app;
  YRHTMLStartKontextN start(&app.application, 0, "", app.configuration, nullptr, "",
                            make_checker_context);
  std::unique_ptr<YRHTMLStartKontextN> first(make_checker_context(&start, &app.application));
  std::unique_ptr<YRHTMLStartKontextN> second(make_checker_context(&start, &app.application));
  // dynamic_cast yields null when the factory made another context type, so the ASSERT stops the
  // test before page is used.
  auto* page = dynamic_cast<YRHTMLKontextKolveWEBbase*>(first.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Name(), "kolvey");
  EXPECT_EQ(page->Kind(), 1u);
  // The new page must share the start context's configuration rather than get one of its own.
  EXPECT_EQ(page->GetConfig(), start.GetConfig());
  EXPECT_EQ(page->Parent(), nullptr);
  EXPECT_NE(first->GetFrimoID(), second->GetFrimoID());
}

#ifdef YR_WITH_TLS
// Only the HTTPS record's certificate and key options vary between cases; both listeners keep
// fixed addresses, ports and kinds. The defaults "cacert.pem" and "privkey.pem" hold when the file
// is absent, is not XML, lacks an attribute, or nests the element in a second kolvey.
TEST(CheckerStartup, HttpsListenerTakesItsFilesFromTheSettingsFile) {
  struct Case {
    const char* name;
    std::string settings;  // empty: no file
    std::string certificate;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"no file", "", "cacert.pem", "privkey.pem"},
      {"both", "<kolvey><kolveyserverssl cacert='c.pem' privkey='k.pem'/></kolvey>", "c.pem",
       "k.pem"},
      {"certificate only", "<kolvey><kolveyserverssl cacert='c.pem'/></kolvey>", "c.pem",
       "privkey.pem"},
      {"second kolvey inside", "<kolvey><kolvey><kolveyserverssl cacert='c.pem'/></kolvey></kolvey>",
       "cacert.pem", "privkey.pem"},
      {"not XML", "<kolvey><kolveyserverssl cacert='c.pem'", "cacert.pem", "privkey.pem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    // For "no file" nothing is written, so the reader must fall back on the default names.
    if (!c.settings.empty()) write_file("kolvey.xml", c.settings);
    const std::vector<YRInterfaceRecord> records = kolvey_interface_records("./kolvey.xml");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].address, "127.0.0.1");
    // The HTTP record asks for port 0 while HTTPS stays at 8001, whatever the settings say.
    EXPECT_EQ(records[0].port, 0u);
    EXPECT_EQ(records[0].kind, YR_INTERFACE_HTTP);
    EXPECT_EQ(records[1].address, "127.0.0.1");
    EXPECT_EQ(records[1].port, 8001u);
    EXPECT_EQ(records[1].kind, YR_INTERFACE_HTTPS);
    const std::map<std::string, std::string> options{{"cacertificate", c.certificate},
                                                     {"privatekey", c.key}};
    EXPECT_EQ(records[1].options, options);
  }
}
#else
// Without TLS, only the HTTP record exists, and no settings file is needed for it.
TEST(CheckerStartup, WithoutTlsOnlyTheHttpListenerExists) {
  const std::vector<YRInterfaceRecord> records = kolvey_interface_records("./kolvey.xml");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].port, 0u);
  EXPECT_EQ(records[0].kind, YR_INTERFACE_HTTP);
}
#endif

}  // namespace
