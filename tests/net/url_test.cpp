#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/yrexception.h"
#include "net/yrurl.h"
#include "net/yrurlreference.h"

namespace {

struct UrlCase {
  std::string text;
  std::string scheme, user, password, host, port, path, query, fragment;
  int32_t kind;
};

const std::vector<UrlCase> kParsed = {
    {"http://anna:secret@host:8080/a/b?x=1&y=2#top", "http", "anna", "secret", "host", "8080",
     "/a/b", "x=1&y=2", "top", YR_PROTOCOL_HTTP},
    {"http://host/page.html#part", "http", "", "", "host", "80", "/page.html", "", "part", 3},
    {"http://host?x=1", "http", "", "", "host", "80", "", "x=1", "", 3},
    {"http://host", "http", "", "", "host", "80", "", "", "", 3},
    {"https://host/", "https", "", "", "host", "442", "/", "", "", YR_PROTOCOL_HTTPS},
    {"frimos://host/", "frimos", "", "", "host", "442", "/", "", "", YR_PROTOCOL_FRIMOS},
    {"frimo://host/", "frimo", "", "", "host", "80", "/", "", "", YR_PROTOCOL_FRIMO},
    {"ftp://host/file", "ftp", "", "", "host", "23", "/file", "", "", YR_PROTOCOL_NONE},
    {"HTTP://host/", "HTTP", "", "", "", "", "", "", "", 0},
    {"gopher:whatever", "gopher", "", "", "", "", "", "", "", 0},
    {"file:///tmp/a.html?v=2#s", "file", "", "", "", "", "/tmp/a.html", "v=2", "s",
     YR_PROTOCOL_FILE},
    {"file:///home/pages/a.html", "file", "", "", "", "", "/home/pages/a.html", "", "", 5},
    {"file:///a#frag?x", "file", "", "", "", "", "/a", "", "frag?x", 5},
    {"http://user@host/", "http", "user", "", "host", "80", "/", "", "", 3},
    // "@" outside the authority belongs to the path, never to the host.
    {"http://host/a@b", "http", "", "", "host", "80", "/a@b", "", "", 3},
    {"http://host?q=a@b", "http", "", "", "host", "80", "", "q=a@b", "", 3},
    {"http://host:65535/", "http", "", "", "host", "65535", "/", "", "", 3},
    {"http://h/p?q#f#g", "http", "", "", "h", "80", "/p", "q", "f#g", 3},
};

TEST(Url, ParsesEveryField) {
  for (const UrlCase& c : kParsed) {
    SCOPED_TRACE(c.text);
    const YRURL url(c.text, YR_PROTOCOL_OUT);
    EXPECT_EQ(url.Scheme(), c.scheme);
    EXPECT_EQ(url.User(), c.user);
    EXPECT_EQ(url.Password(), c.password);
    EXPECT_EQ(url.Host(), c.host);
    EXPECT_EQ(url.Port(), c.port);
    EXPECT_EQ(url.Path(), c.path);
    EXPECT_EQ(url.Query(), c.query);
    EXPECT_EQ(url.Fragment(), c.fragment);
    EXPECT_EQ(url.Kind(), c.kind);
    EXPECT_EQ(url.Direction(), YR_PROTOCOL_OUT);
  }
}

TEST(Url, RefusesWithItsMessage) {
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"index.html", "missing URL scheme"},
      {"http:/host/", "wrong URL scheme"},
      {"file:/tmp/a", "wrong URL scheme"},
      {"http://:secret@host/", "wrong URL scheme, user not defined"},
      {"http://host:80a/", "wrong URL scheme, wrong port number"},
      {"http://host:/", "wrong URL scheme, wrong port number"},
      {"http://host:65536/", "wrong URL scheme, wrong port number"},
      {"http://host:99999999999999999999/", "wrong URL scheme, wrong port number"},
      {"http://:8080/", "wrong URL scheme, missing host"},
      {"telnet://host", "not supported URL scheme"},
  };
  for (const auto& [text, message] : refused) {
    SCOPED_TRACE(text);
    try {
      YRURL url(text, YR_PROTOCOL_IN);
      ADD_FAILURE() << "parsed without error";
    } catch (const YRException& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(Url, DefaultAndCopy) {
  const YRURL empty;
  EXPECT_EQ(empty.Kind(), YR_PROTOCOL_NONE);
  EXPECT_EQ(empty.Direction(), YR_PROTOCOL_IN);
  EXPECT_TRUE(empty.Scheme().empty());

  YRURL target;
  target = YRURL("https://u:p@h:1/x?q#f", YR_PROTOCOL_OUT);
  EXPECT_EQ(target.Host(), "h");
  EXPECT_EQ(target.Password(), "p");
  EXPECT_EQ(target.Fragment(), "f");
  EXPECT_EQ(target.Direction(), YR_PROTOCOL_OUT);
}

TEST(Url, AReferenceIsReadAgainstTheAddressAsked) {
  const YRURL base("http://u:p@host:8080/dir/page?q=1#f", YR_PROTOCOL_IN);
  const YRURL bare("http://host", YR_PROTOCOL_IN);
  const struct {
    const YRURL& base;
    std::string reference;
    std::string resolved;
  } cases[] = {
      {base, "ftp://other/x", "ftp://other/x"},
      {base, "HTTP://other/x", "HTTP://other/x"},
      {base, "//other/x", "http://other/x"},
      {base, "/x?y#z", "http://host:8080/x?y#z"},
      {base, "x", "http://host:8080/dir/x"},
      {base, "./a:b", "http://host:8080/dir/a:b"},
      {base, "../../..", "http://host:8080/"},
      {base, "a/./b/../c/", "http://host:8080/dir/a/c/"},
      {base, "?n=2", "http://host:8080/dir/page?n=2"},
      {base, "#g", "http://host:8080/dir/page?q=1#g"},
      {bare, "x", "http://host:80/x"},
      {bare, "?n", "http://host:80/?n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(resolve_url_reference(c.base, c.reference), c.resolved);
  }
}

}  // namespace
