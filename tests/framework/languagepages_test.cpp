/*
 * Tests the marker-section tools of yrlanguagepages. replace_marked_section rewrites the content
 * between <!--begin_NAME--> and <!--end_NAME--> markers. write_language_pages copies the sections
 * of a master file into a page, fills PageCode with the page's language and alternate links, and
 * writes the page back. The fixture provides a de directory, and Generate writes master and page,
 * runs the generator and returns the result.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "framework/support/fake_programs.h"
#include "framework/support/forked_check.h"
#include "framework/support/scratch_directory.h"
#include "framework/yrlanguagepages.h"

namespace {

// Wraps content in the begin and end markers of the named section; section("x", "1") gives
// <!--begin_x-->1<!--end_x-->.
std::string section(const std::string& name, const std::string& content) {
  return "<!--begin_" + name + "-->" + content + "<!--end_" + name + "-->";
}

TEST(ReplaceMarkedSection, Cases) {
  struct Case {
    std::string text, name, replacement, expected;
    bool replaced;
  } cases[] = {
      {"a" + section("x", "1") + "b" + section("x", "2"), "x", "N",
       "a" + section("x", "N") + "b" + section("x", "N"), true},
      {"no markers", "x", "N", "no markers", false},
      {"<!--begin_x-->open", "x", "N", "<!--begin_x-->open", false},
      {section("X", "1"), "x", "N", section("X", "1"), false},
      {section("x", ""), "x", "", section("x", ""), true},
      // A replacement holding its own begin marker is put in once.
      {section("x", "1") + section("x", "2"), "x", "<!--begin_x-->",
       section("x", "<!--begin_x-->") + section("x", "<!--begin_x-->"), true},
      // The end marker is sought from the section's begin marker on.
      {"<!--end_x-->" + section("x", "1"), "x", "N", "<!--end_x-->" + section("x", "N"), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.replacement);
    EXPECT_EQ(replace_marked_section(c.text, c.name, c.replacement), c.replaced);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(ReplaceMarkedSection, ManySectionsInOnePass) {
  // Guards: a replacement per section that rewrote the whole text took
  // minutes on a few MiB.
  std::string text;
  // 200000 sections make a text of several MiB; the size check proves that each one was rewritten
  // to exactly new.
  for (int i = 0; i < 200000; ++i) text += section("s", "old content") + "\n";
  ASSERT_TRUE(replace_marked_section(text, "s", "new"));
  EXPECT_EQ(text.find("old"), std::string::npos);
  EXPECT_EQ(text.size(), 200000 * (section("s", "new").size() + 1));

  std::string unclosed(4 << 20, 'x');
  // A begin marker is written every 64 bytes with no end marker anywhere, so the call must return
  // false and leave the 4 MiB text as it was.
  for (size_t at = 0; at < unclosed.size(); at += 64) unclosed.replace(at, 14, "<!--begin_s-->");
  const std::string before = unclosed;
  EXPECT_FALSE(replace_marked_section(unclosed, "s", "new"));
  EXPECT_EQ(unclosed, before);
}

class LanguagePages : public testing::Test {
 protected:
  // Pages under de count as being in a language directory, which the alternate-link tests rely on.
  void SetUp() override { mkdir("de", 0755); }

  std::string Generate(const std::string& master, const std::string& target,
                       const std::string& page) {
    write_file("master.html", master);
    write_file(target, page);
    // Zero is the generator's success result.
    EXPECT_EQ(write_language_pages(target, "master.html"), 0);
    return read_file(target);
  }

  ScratchDirectory _scratch;
};

// A page holding every section the master fills, in a different order from the master; all are
// empty except Menu.
const std::string kPage = "<html><head>" + section("PageCode", "") + section("LangCodes", "") +
                          "</head><body>" + section("Menu", "old") + section("HTMLBase", "") +
                          "</body></html>";

// LangCodes lists the language codes and HTMLBase is the base of the alternate links; the expected
// pages show that PageCode's own content is not copied.
std::string master_with(const std::string& codes) {
  return section("LangCodes", codes) + section("HTMLBase", "https://example.org") +
         section("Menu", "menu") + section("PageCode", "master's own");
}

// Expected PageCode content: a language meta tag, a script setting YRPageCode to the target path,
// then any alternate links.
std::string page_code(const std::string& code, const std::string& target,
                      const std::string& links) {
  return "\n    <meta http-equiv=\"language\" content=\"" + code +
         "\" />\n    <script type=\"text/javascript\">\n      var  YRPageCode=\"" + target +
         "\";\n    </script>\n" + links;
}

TEST_F(LanguagePages, PageInALanguageDirectory) {
  const std::string link =
      "    <link rel=\"alternate\" hreflang=\"en\" href=\"https://example.org/en/index.html\" />\n";
  EXPECT_EQ(Generate(master_with("de,en"), "de/index.html", kPage),
            "<html><head>" + section("PageCode", page_code("de", "de/index.html", link)) +
                section("LangCodes", "de,en") + "</head><body>" + section("Menu", "menu") +
                section("HTMLBase", "https://example.org") + "</body></html>");
}

TEST_F(LanguagePages, AlternateLinksNeedTheExactCodeAndADirectory) {
  struct Case {
    std::string codes, target, code;
  } cases[] = {{"DE,EN", "de/index.html", "de"}, {"de,en", "index.html", "EN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes + " " + c.target);
    const std::string page = Generate(master_with(c.codes), c.target, kPage);
    EXPECT_NE(page.find(section("PageCode", page_code(c.code, c.target, ""))), std::string::npos)
        << page;
    EXPECT_EQ(page.find("alternate"), std::string::npos);
  }
}

TEST_F(LanguagePages, LinksEveryOtherCodeLowerCasedWithItsOwnSpelling) {
  // A backslash also separates directory from file. Each other code is lower-cased in hreflang but
  // kept as written in href, so EN gives hreflang en and /site/EN\a.html.
  const std::string page =
      Generate(section("LangCodes", "de,EN,Fr") + section("HTMLBase", "/site"), "de\\a.html",
               section("PageCode", ""));
  EXPECT_EQ(page, section("PageCode",
                          page_code("de", "de\\a.html",
                                    "    <link rel=\"alternate\" hreflang=\"en\" "
                                    "href=\"/site/EN\\a.html\" />\n"
                                    "    <link rel=\"alternate\" hreflang=\"fr\" "
                                    "href=\"/site/Fr\\a.html\" />\n")));
}

TEST_F(LanguagePages, SectionsApplyInNameOrder) {
  // "A" brings the markers of "B", which is applied after it; "B" brings
  // those of "A", which is done by then.
  const std::string master =
      section("A", "[" + section("B", "") + "]") + section("B", "b" + section("A", ""));
  EXPECT_EQ(Generate(master, "de/p.html", section("A", "") + section("B", "")),
            section("A", "[" + section("B", "b" + section("A", "")) + "]") +
                section("B", "b" + section("A", "")));
}

TEST_F(LanguagePages, MissingOrEmptyFilesChangeNothing) {
  write_file("de/page.html", kPage);
  // A missing master, an empty master and an empty page each leave the page as it was.
  write_language_pages("de/page.html", "no-master.html");
  EXPECT_EQ(read_file("de/page.html"), kPage);

  write_file("empty.html", "");
  write_language_pages("de/page.html", "empty.html");
  EXPECT_EQ(read_file("de/page.html"), kPage);

  write_file("master.html", master_with("de"));
  write_file("de/empty.html", "");
  write_language_pages("de/empty.html", "master.html");
  EXPECT_EQ(read_file("de/empty.html"), "");
}

TEST_F(LanguagePages, APageWithoutMarkersIsWrittenUnchanged) {
  EXPECT_EQ(Generate(master_with("de,en"), "de/plain.html", "plain text"), "plain text");
}

TEST_F(LanguagePages, SaysWhichPageItWritesAndKeepsAPageItCannotWrite) {
  write_file("master.html", master_with("de,en"));
  write_file("de/index.html", kPage);
  {
    StdoutCapture output;
    write_language_pages("de/index.html", "master.html");
    // Each page written is reported on stdout as writing followed by its path.
    EXPECT_EQ(output.Finish(), "writing de/index.html\n");
  }
  const std::string page = read_file("de/index.html");
  ASSERT_NE(page, kPage);

  // The 8 KiB menu makes the new page larger than the 4096-byte file size limit set below, so
  // writing it must fail.
  write_file("master.html", master_with("de,en") + section("Menu", std::string(8192, 'm')));
  // Runs in a child process, so the file size limit and the redirected stderr do not affect the
  // test process.
  EXPECT_TRUE(run_forked([&] {
    // Ignoring SIGXFSZ turns an over-limit write into an error return instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int errors = ::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, STDERR_FILENO);
    write_language_pages("de/index.html", "master.html");
    // The child passes only if the error output names the page.
    return read_file("errors.txt").find("de/index.html") != std::string::npos;
  }).passed);
  // The page still holds the content from the first run, so the failed write did not leave it
  // truncated.
  EXPECT_EQ(read_file("de/index.html"), page);
}

}  // namespace
