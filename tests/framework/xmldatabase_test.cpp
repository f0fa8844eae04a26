#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/support/fake_programs.h"
#include "framework/support/scratch_directory.h"
#include "framework/support/thrown.h"
#include "framework/yrxmldatabase.h"
#include "model/yrxmldocument.h"

namespace {

// The declaration that a store built with a base name writes ahead of its root element. A file
// read from disk keeps whatever opening it had, as the test on an empty tag shows with no
// declaration at all.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Writes the store and returns the file text. EXPECT_TRUE marks a failed write without stopping
// the test. The default name matches the "store.xml" that later tests read back directly.
std::string written(YRXMLDatabase& store, const std::string& path = "store.xml") {
  EXPECT_TRUE(store.DBWriteToDisk(path));
  return read_file(path);
}

class XMLDatabase : public testing::Test {
 protected:
  // Every file is named relatively, so each test's files land in its own fresh scratch directory
  // and never meet another test's.
  ScratchDirectory _scratch;
};

TEST_F(XMLDatabase, BareStoreFile) {
  YRXMLDatabase store("frimo");
  EXPECT_EQ(written(store), kDeclaration + "<frimo></frimo>");
}

// A path may name the base element first or leave it out, so "frimo.kolvey.port" and "kolvey.port"
// reach the same attribute. The locked and unlocked calls share one document. The last piece
// becomes an attribute and each earlier piece an element.
TEST_F(XMLDatabase, PathsStartAtTheBaseElement) {
  YRXMLDatabase store("frimo");
  EXPECT_EQ(store.GetValue("frimo.kolvey.port", "none"), "none");
  EXPECT_EQ(written(store), kDeclaration + "<frimo></frimo>") << "a read creates nothing";

  store.SetValue("kolvey.port", "8001");
  EXPECT_EQ(store.GetValue("frimo.kolvey.port", "none"), "8001");
  EXPECT_EQ(store.GetValueLocked("kolvey.port", "none"), "8001");
  store.SetValueLocked("frimo.kolvey.port", "8002");
  EXPECT_EQ(store.GetValue("kolvey.port", "none"), "8002");
  EXPECT_EQ(written(store), kDeclaration + "<frimo>\n<kolvey port=\"8002\"></kolvey></frimo>");
}

// Two attributes set on one element are written in name order, "name" before "projectpath",
// although they were set the other way round.
TEST_F(XMLDatabase, ProjectListFile) {
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.projects.project.projectpath", "demo");
  store.SetValue("kolvey.projects.project.name", "demo");
  EXPECT_EQ(written(store), kDeclaration +
                                "<frimo>\n"
                                "<kolvey>\n"
                                "<projects>\n"
                                "<project name=\"demo\" projectpath=\"demo\"></project>"
                                "</projects></kolvey></frimo>");
}

// A path needs at least an element and an attribute, and each piece must be an XML name. A store
// built with "" has no base element until a read gives it one, so every access throws the noBase
// message.
TEST_F(XMLDatabase, PathFailures) {
  YRXMLDatabase store("frimo");
  YRXMLDatabase unread("");
  YRXMLElementList list;
  const std::string noBase = "the base element must have a length";
  struct Case {
    std::string name;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"one piece", [&] { store.SetValue("port", "1"); },
       "the element and attribute name can't be empty"},
      {"one piece read", [&] { store.GetValue("port", ""); },
       "the element and attribute name can't be empty"},
      {"empty collect path", [&] { store.CollectByPath("", list); }, noBase},
      {"empty name", [&] { store.CollectAllByName("", list); }, noBase},
      {"empty piece", [&] { store.SetValue("a..b", "1"); }, "not an XML name: \"\" in a..b"},
      {"blank", [&] { store.SetValue("a b.c", "1"); }, "not an XML name: \"a b\" in a b.c"},
      {"markup", [&] { store.SetValue("a.c<d", "1"); }, "not an XML name: \"c<d\" in a.c<d"},
      {"digit first", [&] { store.SetValue("1a.c", "1"); }, "not an XML name: \"1a\" in 1a.c"},
      {"set unread", [&] { unread.SetValue("a.b", "1"); }, noBase},
      {"get unread", [&] { unread.GetValue("a.b", ""); }, noBase},
      {"locked unread", [&] { unread.GetValueLocked("a.b", ""); }, noBase},
      {"ensure unread", [&] { unread.EnsureValue("a.b", ""); }, noBase},
      {"collect unread", [&] { unread.CollectByPath("a.b", list); }, noBase},
      {"collect all unread", [&] { unread.CollectAllByName("a", list); }, noBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // failure_of runs the call and returns the message of what it threw.
    EXPECT_EQ(failure_of(c.call), c.message);
  }
  // Unlike the one-piece read above, a read of a path with an empty piece gives back the default
  // instead of throwing.
  EXPECT_EQ(store.GetValue("a..b", "default"), "default");
  EXPECT_EQ(written(store), kDeclaration + "<frimo></frimo>") << "a refused path creates nothing";
}

// EnsureValue stores only when the attribute is absent and returns what is stored. The first call
// stores 8001, and the second keeps 8001 and ignores 9000.
TEST_F(XMLDatabase, EnsureValue) {
  YRXMLDatabase store("frimo");
  EXPECT_EQ(store.EnsureValue("kolvey.port", "8001"), "8001");
  EXPECT_EQ(store.GetValue("kolvey.port", ""), "8001");
  EXPECT_EQ(store.EnsureValue("kolvey.port", "9000"), "8001");
}

// CollectByPath appends to the list and does not clear it. A path with no attribute treats every
// piece as an element.
TEST_F(XMLDatabase, Collecting) {
  YRXMLDatabase store("frimo");
  YRXMLComplexElement marker("marker", false);
  YRXMLElementList list = {&marker};
  store.CollectByPath("projects.project", list);
  EXPECT_EQ(list, YRXMLElementList{&marker}) << "a missing element leaves the list as it was";

  write_file("p.xml",
             "<frimo><kolvey><projects><project name=\"a\"/><!--project--><other/>"
             "<project name=\"b\"/></projects><project name=\"deep\"/></kolvey></frimo>");
  // In the file read here, the comment and <other/> are skipped by the path. The "deep" project
  // sits directly under kolvey, so only CollectAllByName finds it. That call searches every depth
  // in document order, so "deep" comes last.
  store.DBReadFromDisk("p.xml");
  list.clear();
  store.CollectByPath("kolvey.projects.project", list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->GetAttribute("name", ""), "b");
  list.clear();
  store.CollectByPath("frimo", list);
  EXPECT_EQ(list.size(), 1u) << "the base element itself";
  list.clear();
  store.CollectAllByName("project", list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]->GetAttribute("name", ""), "deep");
}

// The values cover empty text, quotes, markup, an existing reference, CR LF, tabs and non-ASCII
// UTF-8. "&amp;" is escaped again on writing, so it reads back literally. The second write equals
// the first, so writing is stable.
TEST_F(XMLDatabase, ValuesSurviveTheFile) {
  const std::string values[] = {
      "",
      "plain",
      "say \"hi\"",
      "<b>bold</b> & <i>",
      "&amp; is already a reference",
      "line one\nline two\r\nthree",
      "tab\tand 'apostrophes'",
      "Grüße, 日本語, €",
  };
  YRXMLDatabase store("frimo");
  for (size_t i = 0; i < std::size(values); ++i) {
    store.SetValue("kolvey.values.v" + std::to_string(i), values[i]);
    EXPECT_EQ(store.GetValue("kolvey.values.v" + std::to_string(i), "-"), values[i]);
  }
  const std::string first = written(store, "first.xml");

  YRXMLDatabase reread("");
  reread.DBReadFromDisk("first.xml");
  for (size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(values[i]);
    EXPECT_EQ(reread.GetValue("frimo.kolvey.values.v" + std::to_string(i), "-"), values[i]);
  }
  EXPECT_EQ(written(reread, "second.xml"), first);
}

// 2^20 repetitions of four characters give 4,194,304 markup characters. EXPECT_TRUE with == keeps
// gtest from printing megabyte strings on failure.
TEST_F(XMLDatabase, ABigValueOfMarkupCharacters) {
  std::string value;
  for (int i = 0; i < 1 << 20; ++i) value += "\"&<>";
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.big", value);
  const std::string file = written(store);
  YRXMLDatabase reread("");
  reread.DBReadFromDisk("store.xml");
  EXPECT_TRUE(reread.GetValue("kolvey.big", "") == value);
  EXPECT_TRUE(written(reread, "again.xml") == file);
}

// The file has single quotes, character references (&#34; reads as a quote), a bare attribute that
// reads as empty rather than as the default, and comments and indentation. The second read and
// write must match the first, and element text stays escaped.
TEST_F(XMLDatabase, AHandWrittenFileIsWrittenBackAsItWas) {
  const std::string file =
      "<?xml version=\"1.0\"?>\n"
      "<!-- settings -->\n"
      "<frimo>\n"
      "  <kolvey port=\"80\" flag title='single &amp; &#34;quoted&#34;' say='\"hi\"'>\n"
      "    <note>text &amp; more</note>\n"
      "  </kolvey>\n"
      "</frimo>";
  write_file("hand.xml", file);
  YRXMLDatabase store("");
  store.DBReadFromDisk("hand.xml");
  EXPECT_EQ(store.GetValue("kolvey.title", ""), "single & \"quoted\"");
  EXPECT_EQ(store.GetValue("kolvey.flag", "x"), "");
  EXPECT_EQ(store.GetValue("kolvey.say", ""), "\"hi\"");
  const std::string once = written(store, "once.xml");
  YRXMLDatabase again("");
  again.DBReadFromDisk("once.xml");
  EXPECT_EQ(written(again, "twice.xml"), once);
  EXPECT_EQ(again.GetValue("kolvey.say", ""), "\"hi\"");
  EXPECT_NE(once.find("<note>text &amp; more</note>"), std::string::npos) << once;
}

TEST_F(XMLDatabase, ElementsReadAsEmptyTagsTakeChildren) {
  // Guards: a child set below "<frimo/>" was not written to the file.
  write_file("empty-tag.xml", "<frimo/>");
  YRXMLDatabase store("");
  store.DBReadFromDisk("empty-tag.xml");
  store.SetValue("kolvey.port", "1");
  EXPECT_EQ(written(store), "<frimo>\n<kolvey port=\"1\"></kolvey></frimo>");
}

// For a missing file, the callback gets the path and the file is looked for again afterwards. Here
// the callback makes nothing, so the read still throws. Failed reads keep the value set before.
TEST_F(XMLDatabase, ReadFailuresKeepTheDocument) {
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.port", "8001");

  std::string missing;
  EXPECT_EQ(failure_of([&] {
              store.DBReadFromDisk("missing.xml", [&](const std::string& path) { missing = path; });
            }),
            "no config was found - missing.xml");
  EXPECT_EQ(missing, "missing.xml");

  write_file("empty.xml", "");
  EXPECT_EQ(failure_of([&] { store.DBReadFromDisk("empty.xml"); }),
            "DTD not known or empty string length=0");
  EXPECT_EQ(store.GetValue("kolvey.port", ""), "8001");

  // Here the callback creates the file, so the same read then succeeds and replaces the document.
  store.DBReadFromDisk("made.xml", [](const std::string& path) {
    write_file(path, "<frimo><kolvey port=\"9\"/></frimo>");
  });
  EXPECT_EQ(store.GetValue("kolvey.port", ""), "9");
}

// Element text is taken raw, inner markup included. Of two variables named "title", the first
// wins. A present but empty variable still counts as had.
TEST_F(XMLDatabase, StringVariablesOfAProjectFile) {
  write_file("project.xml",
             "<project><stringvariables>"
             "<stringvariable name=\"title\">My <b>site</b></stringvariable>"
             "<stringvariable name=\"title\">second</stringvariable>"
             "<stringvariable name=\"empty\"></stringvariable>"
             "</stringvariables></project>");
  YRXMLDatabase project("");
  project.DBReadFromDisk("project.xml");
  EXPECT_TRUE(project.HasStringVariable("title"));
  EXPECT_EQ(project.GetStringVariable("title", "-"), "My <b>site</b>");
  EXPECT_TRUE(project.HasStringVariable("empty"));
  EXPECT_EQ(project.GetStringVariable("empty", "-"), "");
  EXPECT_FALSE(project.HasStringVariable("other"));
  EXPECT_EQ(project.GetStringVariable("other", "-"), "-");
}

// A name must start with an ASCII letter. After that it may hold letters, digits, '-', '_' and
// ':'. Any byte of 0x80 or above is refused. Each name is tried both as an element ("kolvey.X.v")
// and as an attribute ("kolvey.X").
TEST_F(XMLDatabase, TakesExactlyTheNamesThatReadBack) {
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"a", true},           {"Title", true},        {"x1", true},
      {"a-b_c:d", true},     {"Z9", true},           {"_a", false},
      {":a", false},         {"1a", false},          {"-a", false},
      {"a b", false},        {"a<b", false},         {"a=b", false},
      {"a\"b", false},       {"a/b", false},         {"a>b", false},
      {"title\xC2\xA0x", false}, {"\xC3\xBC", false}, {"a\x80", false},
  };
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.port", "8001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name as an element and as an attribute.
    for (const std::string& path : {"kolvey." + c.name + ".v", "kolvey." + c.name}) {
      const std::string before = written(store);
      if (!c.accepted) {
        EXPECT_NE(failure_of([&] { store.SetValue(path, "value"); }), "");
        EXPECT_EQ(written(store), before) << "a refused name writes nothing new";
        continue;
      }
      store.SetValue(path, "value");
      // The write goes to "store.xml", the file the fresh store reads next.
      written(store);
      YRXMLDatabase reread("");
      reread.DBReadFromDisk("store.xml");
      EXPECT_EQ(reread.GetValue(path, ""), "value");
      EXPECT_EQ(reread.GetValue("kolvey.port", ""), "8001");
    }
  }
}

// Each broken file makes the read throw one message. Both the values in memory and the file on
// disk stay as they were.
TEST_F(XMLDatabase, DamagedFilesAreRefusedAndLeftAlone) {
  const std::string files[] = {
      "<frimo><a x=\"1\"/></a><b y=\"2\"/></frimo>",  // a surplus close tag
      "<frimo><a x=1><b y=\"2\"/></frimo>",            // an unquoted value
      "<frimo><a x=\"1\"></b></frimo>",                 // a wrong close tag
      "<frimo><a x=\"1\">",                            // no close tags
  };
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.port", "8001");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    write_file("damaged.xml", file);
    EXPECT_EQ(failure_of([&] { store.DBReadFromDisk("damaged.xml"); }),
              "the config is not well-formed XML - damaged.xml");
    EXPECT_EQ(store.GetValue("kolvey.port", ""), "8001");
    EXPECT_EQ(read_file("damaged.xml"), file);
  }
}

TEST_F(XMLDatabase, FilesWhoseContentReadsUnseenAreRefusedAndLeftAlone) {
  const std::string files[] = {
      "<frimo><a x=\"1\"/></frimo><frimo><b y=\"2\"/></frimo>",  // a second root element
      "<frimo><a x=\"1\"/></frimo>\n<b y=\"2\"/>\n",             // one of another name
      "<frimo><a x=\"1\"/></frimo>tail",                          // text after the root
      "<frimo><a x=\"1\"/></frimo><!-- c --> <b/>",               // both beside a comment
      "head<frimo><a x=\"1\"/></frimo>",                          // text before it
      "<frimo><a x=\"1\" x=\"2\"/></frimo>",                      // an attribute twice
      "<frimo><a x x=\"2\"/></frimo>",                             // bare, then with a value
      "<frimo a=\"1\" b=\"2\" a=\"3\"></frimo>",                  // twice on the base element
  };
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.port", "8001");
  const std::string held = written(store);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    write_file("damaged.xml", file);
    EXPECT_EQ(failure_of([&] { store.DBReadFromDisk("damaged.xml"); }),
              "the config is not well-formed XML - damaged.xml");
    EXPECT_EQ(written(store), held) << "the document in memory is as it was";
    EXPECT_EQ(read_file("damaged.xml"), file);
  }

  // What may follow the root element reads as ever.
  write_file("tail.xml", "<frimo><a x=\"1\" X=\"2\"/></frimo>\n <!-- c -->\n<?pi data?>\n");
  store.DBReadFromDisk("tail.xml");
  EXPECT_EQ(store.GetValue("a.x", ""), "1");
  EXPECT_EQ(store.GetValue("a.X", ""), "2") << "names differing in case are two names";
}

// A chain of `levels` elements named a and b in turn, the attribute v last.
std::string deep_path(size_t levels) {
  std::string path;
  for (size_t i = 0; i < levels; ++i) path += i % 2 ? "b." : "a.";
  return path + "v";
}

TEST_F(XMLDatabase, PathsNestNoDeeperThanTheReaderReads) {
  YRXMLDatabase store("frimo");
  // The depth is checked before any element is made, so even 100,000 levels leave the document
  // bare.
  EXPECT_EQ(failure_of([&] { store.SetValue(deep_path(100000), "x"); }),
            "the path nests deeper than 2000 elements");
  EXPECT_EQ(written(store), kDeclaration + "<frimo></frimo>") << "nothing was made";

  // Below the base element, 1999 levels are the deepest that read back.
  EXPECT_NE(failure_of([&] { store.SetValue(deep_path(2000), "x"); }), "");
  store.SetValue(deep_path(1999), "deepest");
  written(store);
  YRXMLDatabase reread("");
  reread.DBReadFromDisk("store.xml");
  EXPECT_EQ(reread.GetValue(deep_path(1999), ""), "deepest");
}

// Elements appended through a pointer from CollectByPath get no path check, and AppendChild
// returns the new child, which lets the loop chain 100,000 levels.
TEST_F(XMLDatabase, ElementsBuiltBelowAHandedOutOneNestWithoutBound) {
  YRXMLDatabase store("frimo");
  store.SetValue("kolvey.port", "8001");
  const std::string file = written(store);
  YRXMLElementList list;
  store.CollectByPath("kolvey", list);
  ASSERT_EQ(list.size(), 1u);
  YRXMLComplexElement* element = list.front();
  for (int i = 0; i < 100000; ++i) element = element->AppendChild(new YRXMLGenericElement("deep"));

  list.clear();
  store.CollectAllByName("deep", list);
  EXPECT_EQ(list.size(), 100000u);
  EXPECT_EQ(list.back(), element);
  // The write refuses a document deeper than a read accepts and returns false, leaving the earlier
  // file untouched.
  EXPECT_FALSE(store.DBWriteToDisk("store.xml")) << "a file that could not be read back";
  EXPECT_EQ(read_file("store.xml"), file);
}

}  // namespace
