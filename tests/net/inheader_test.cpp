#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "model/yrelement.h"
#include "net/yrinheader.h"

namespace {

using TextMap = std::map<std::string, std::string>;

TEST(InHeader, ResetEmptiesAllButTheKeptFields) {
  YRHTMLinHeader request;
  request.method = "POST";
  request.host = "127.0.0.1";
  request.path = "/a";
  request.contentLength = 3;
  request.keepAliveSeconds = 5;
  request.headerFields["host"] = "127.0.0.1\r";
  request.parameters["a"] = "1";
  request.malformed = request.dispatched = true;
  request.body->WriteChars("a=1", 3);
  request.Reset();

  EXPECT_EQ(request.method, "");
  EXPECT_EQ(request.contentLength, 0);
  EXPECT_EQ(request.keepAliveSeconds, 86400);
  EXPECT_TRUE(request.headerFields.empty());
  EXPECT_TRUE(request.parameters.empty());
  EXPECT_FALSE(request.malformed);
  EXPECT_FALSE(request.dispatched);
  ASSERT_NE(request.body, nullptr);
  EXPECT_EQ(request.body->Length(), 0u);
  EXPECT_EQ(request.host, "127.0.0.1");
  EXPECT_EQ(request.path, "/a");
}

TEST(InHeader, BodyBufferKeepsOrRenews) {
  YRHTMLinHeader request;
  request.body->WriteChars("abc", 3);
  YRByteBuffer* present = request.BodyBuffer(0);
  EXPECT_EQ(present->Length(), 3u);
  YRByteBuffer* fresh = request.BodyBuffer(4);
  EXPECT_EQ(fresh->Length(), 0u);
  EXPECT_EQ(fresh, request.body.get());
}

TEST(InHeader, ParameterNamesAreLowerCased) {
  YRHTMLinHeader request;
  request.parameters = {{"frimoid", "frimoid0x1abcde"}, {"Upper", "lost"}};
  std::string name = "FrimoID";
  std::string value = "unchanged";
  EXPECT_TRUE(request.GetParameter(name, value));
  EXPECT_EQ(name, "frimoid");
  EXPECT_EQ(value, "frimoid0x1abcde");

  name = "Upper";
  value = "unchanged";
  EXPECT_FALSE(request.GetParameter(name, value));
  EXPECT_EQ(value, "unchanged");
}

TEST(InHeader, HeaderFieldsIgnoreCaseAndKeepTheLineEnd) {
  YRHTMLinHeader request;
  request.headerFields["content-type"] = "text/html\r";
  for (const std::string name : {"content-type", "Content-Type"}) {
    std::string value;
    EXPECT_TRUE(request.GetHeaderField(name, value));
    EXPECT_EQ(value, "text/html\r");
  }
  std::string value = "unchanged";
  EXPECT_FALSE(request.GetHeaderField("Host", value));
  EXPECT_EQ(value, "unchanged");
}

TEST(InHeader, PathJoinsItsParts) {
  YRHTMLinHeader request;
  EXPECT_EQ(request.GetPath(), "/");
  request.fileName = "index.html";
  EXPECT_EQ(request.GetPath(), "/index.html");
  request.directory = "/docs";
  request.subPart = "v2";
  EXPECT_EQ(request.GetPath(), "/docs/v2/index.html");
}

TEST(InHeader, QueryAndBodyPairsStayUndecoded) {
  YRHTMLinHeader request;
  request.requestTarget = "/x?a=1&b&c=%41&a=3#top";
  request.ParseQuery();
  EXPECT_EQ(request.parameters, (TextMap{{"a", "3#top"}, {"c", "%41"}}));

  request.requestTarget = "/x";
  request.ParseQuery();
  EXPECT_TRUE(request.parameters.empty());

  request.body->WriteChars("k=v&w=x", 7);
  EXPECT_EQ(request.ParseBody(), 0);  // no content length
  request.contentLength = 7;
  EXPECT_EQ(request.ParseBody(), 2);
  EXPECT_EQ(request.parameters, (TextMap{{"k", "v"}, {"w", "x"}}));
}

TEST(InHeader, DirectoryPathCheck) {
  char pattern[] = "/tmp/yr_inheader_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  const std::string file = directory + "/page.html";
  std::ofstream(file) << "x";
  struct Case {
    std::string path;
    std::string after;
    bool opens;
  } cases[] = {
      {"", "./", true},
      {directory, directory + "/", true},
      {directory + "/", directory + "/", true},
      {"/", "/", true},
      {file, file + "/", false},
      {directory + "/missing", directory + "/missing/", false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(check_directory_path(c.path), c.opens);
    EXPECT_EQ(c.path, c.after);
  }
  std::filesystem::remove_all(directory);
}

TEST(InHeader, MapRecordResetClearsTheElementsChildrenAndTheMap) {
  YRRequestMapRecord record;
  EXPECT_TRUE(record.values.empty());
  EXPECT_EQ(record.TextA(), "");
  EXPECT_EQ(record.number, 0);
  EXPECT_EQ(record.element, nullptr);
  record.values["a"] = "1";
  record.Reset();  // no element: only the map
  EXPECT_TRUE(record.values.empty());

  YRXMLComplexElement page("page", false);
  page.AppendChild(new YRXMLComplexElement("first", false))
      ->AppendChild(new YRXMLComplexElement("inner", false));
  page.AppendChild(new YRXMLComplexElement("second", false));
  record.element = &page;
  record.textA = "kept";
  record.values["b"] = "2";
  record.Reset();
  EXPECT_TRUE(page.children.empty());
  EXPECT_TRUE(record.values.empty());
  EXPECT_EQ(record.TextA(), "kept");
}

}  // namespace
