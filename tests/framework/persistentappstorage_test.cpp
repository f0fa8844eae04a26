#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/support/fake_programs.h"
#include "framework/support/forked_check.h"
#include "framework/support/scratch_directory.h"
#include "framework/support/thrown.h"
#include "framework/yrpersistentappstorage.h"
#include "model/yrmimetype.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kEmptyProject = "<project><stringvariables></stringvariables></project>";

bool is_directory(const std::string& path) { return std::filesystem::is_directory(path); }

// Creates a missing project file with no variables.
void create_project_file(const std::string& path) { write_file(path, kEmptyProject); }

// An application file listing the projects (name and project path; an empty path is left out).
void write_application_file(const std::vector<std::pair<std::string, std::string>>& projects) {
  std::string file = "<frimo><kolvey><projects>";
  for (const auto& [name, path] : projects) {
    file += "<project name=\"" + name + "\"" + (path.empty() ? "" : " projectpath=\"" + path + "\"") +
            "/>";
  }
  write_file("kolvey.xml", file + "</projects></kolvey></frimo>");
}

class AppStorage : public testing::Test {
 protected:
  ScratchDirectory _scratch;
};

TEST_F(AppStorage, SettingsFileOfANewApplication) {
  YRPersistentAppStorage storage;
  YRStringList names;
  EXPECT_EQ(failure_of([&] { storage.ListProjects(names); }), "no application selected");
  storage.SelectApplication("kolvey");
  storage.SetValue("kolvey.port", "8001");
  EXPECT_TRUE(storage.SaveAppConfig("kolvey"));
  EXPECT_EQ(read_file("kolvey.xml"), kDeclaration + "<frimo>\n<kolvey port=\"8001\"></kolvey></frimo>");

  YRPersistentAppStorage loaded("kolvey");
  EXPECT_EQ(loaded.GetValue("kolvey.port", ""), "8001");
  EXPECT_EQ(loaded.ProjectsDirectory(), "./kolvey_projects");
  loaded.ListProjects(names);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(loaded.SaveAppConfig(""));
  EXPECT_EQ(read_file("kolvey.xml"), kDeclaration + "<frimo>\n<kolvey port=\"8001\"></kolvey></frimo>");
}

TEST_F(AppStorage, LoadFailures) {
  EXPECT_EQ(failure_of([] { YRPersistentAppStorage("kolvey"); }),
            "no config was found - ./kolvey.xml");

  write_file("kolvey.xml", "");
  YRPersistentAppStorage storage;
  EXPECT_EQ(failure_of([&] { storage.LoadAppConfig("kolvey"); }),
            "DTD not known or empty string length=0");

  write_file("kolvey.xml", "<frimo><frimo></frimo></frimo>");
  EXPECT_EQ(failure_of([&] { storage.LoadAppConfig("kolvey"); }),
            "could not read the application config base 'frimo'");
  YRStringList names;
  EXPECT_EQ(failure_of([&] { storage.ListProjects(names); }), "no application selected");

  // The base may sit deeper; the application's element is made below it.
  write_file("kolvey.xml", "<settings><frimo a=\"1\"/></settings>");
  storage.LoadAppConfig("kolvey");
  EXPECT_EQ(storage.GetValue("frimo.a", ""), "1");
  ASSERT_TRUE(storage.SaveAppConfig(""));
  EXPECT_EQ(read_file("kolvey.xml"),
            "<settings>\n<frimo a=\"1\">\n<kolvey></kolvey></frimo></settings>");
}

TEST_F(AppStorage, ListsNamedProjectsInFileOrder) {
  write_application_file({{"b", "pb"}, {"", "nameless"}, {"a", ""}});
  YRPersistentAppStorage storage("kolvey");
  YRStringList names = {"stale"};
  storage.ListProjects(names);
  EXPECT_EQ(names, (YRStringList{"b", "a"}));
}

TEST_F(AppStorage, ProjectDirectories) {
  YRPersistentAppStorage storage;
  storage.SelectApplication("kolvey");
  std::string directory;
  EXPECT_FALSE(storage.EnsureProjectDirectory("demo", directory, false));
  EXPECT_FALSE(is_directory("kolvey_projects"));

  StdoutCapture output;
  storage.PrintProjectsDirectory();
  EXPECT_TRUE(storage.EnsureProjectDirectory("demo", directory, true));
  EXPECT_EQ(directory, "./kolvey_projects/demo");
  EXPECT_TRUE(is_directory("kolvey_projects/demo"));
  EXPECT_TRUE(storage.EnsureProjectDirectory("./kolvey_projects/demo/sub/", directory, true));
  EXPECT_EQ(directory, "./kolvey_projects/demo/sub");
  EXPECT_TRUE(is_directory("kolvey_projects/demo/sub"));
  EXPECT_EQ(output.Finish(),
            "./kolvey_projects\n"
            "checking.... demo\ncsd: ./kolvey_projects/demo\n"
            "checking.... ./kolvey_projects/demo/sub/\ncsd: ./kolvey_projects/demo/sub/\n");
}

TEST_F(AppStorage, ProjectLifecycle) {
  write_application_file({{"demo", ""}, {"other", "elsewhere"}});
  YRPersistentAppStorage storage("kolvey");
  EXPECT_FALSE(storage.OpenProject("", true, create_project_file));
  EXPECT_FALSE(storage.OpenProject("unlisted", true, create_project_file));
  EXPECT_FALSE(storage.OpenProject("demo", false, create_project_file)) << "no project path";
  EXPECT_EQ(failure_of([&] { storage.FindProjectDB("demo"); }), "project demo not found");

  {
    StdoutCapture output;
    EXPECT_FALSE(storage.OpenProject("other", true, {})) << "no file, and none made";
    EXPECT_NE(output.Finish().find("closing on catch...\n"), std::string::npos);
  }

  ASSERT_TRUE(storage.OpenProject("demo", true, create_project_file));
  EXPECT_EQ(storage.GetValue("kolvey.projects.project.projectpath", ""), "demo");
  EXPECT_EQ(read_file("kolvey_projects/demo/demo.xml"), kEmptyProject);

  YRXMLDatabase* project = storage.FindProjectDB("demo");
  EXPECT_EQ(storage.FindProjectDB("demo"), project);
  project->SetValue("stringvariables.stringvariable.name", "title");
  {
    StdoutCapture output;
    EXPECT_TRUE(storage.CloseProject("demo"));
    EXPECT_EQ(output.Finish(),
              "writing: ./kolvey_projects/demo/demo.xml\nclosing demo\n");
  }
  EXPECT_TRUE(storage.CloseProject("demo")) << "closing a closed project only says so";
  EXPECT_EQ(read_file("kolvey_projects/demo/demo.xml"),
            "<project>\n<stringvariables>\n<stringvariable name=\"title\"></stringvariable>"
            "</stringvariables></project>");
  EXPECT_TRUE(storage.FindProjectDB("demo")->HasStringVariable("title"));

  // The store that a fresh read replaces stays usable for whoever holds it.
  YRXMLDatabase* fresh = storage.GetProjectDB("demo");
  EXPECT_NE(fresh, project);
  EXPECT_TRUE(fresh->HasStringVariable("title"));
  EXPECT_EQ(storage.FindProjectDB("demo"), fresh);
}

TEST_F(AppStorage, AProjectWhoseFileCannotBeWrittenStaysOpen) {
  write_application_file({{"demo", "demo"}});
  YRPersistentAppStorage storage("kolvey");
  ASSERT_TRUE(storage.OpenProject("demo", true, create_project_file));
  YRXMLDatabase* project = storage.FindProjectDB("demo");
  project->SetValue("x.y", "kept");
  std::filesystem::remove_all("kolvey_projects/demo");

  EXPECT_FALSE(storage.CloseProject("demo"));
  EXPECT_EQ(storage.FindProjectDB("demo"), project);
  mkdir("kolvey_projects/demo", 0755);
  EXPECT_TRUE(storage.CloseProject("demo"));
  EXPECT_NE(read_file("kolvey_projects/demo/demo.xml").find("y=\"kept\""), std::string::npos);
}

TEST_F(AppStorage, HostileProjectNamesAndPathsCreateNothingOutside) {
  mkdir("inner", 0755);
  ASSERT_EQ(chdir("inner"), 0);
  const std::string absolute = _scratch.Path() + "/absolute";
  write_application_file({{"../x", ""},
                          {absolute, ""},
                          {"a/../../x", ""},
                          {std::string("nul\0x", 5), ""},
                          {"up", "../up"},
                          {"deep", "a/../../deep"},
                          {"abs", absolute}});
  YRPersistentAppStorage storage("kolvey");
  for (const std::string& name :
       {std::string("../x"), absolute, std::string("a/../../x"), std::string("nul\0x", 5),
        std::string("up"), std::string("deep"), std::string("abs")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(storage.OpenProject(name, true, create_project_file));
  }
  std::string directory;
  EXPECT_FALSE(storage.EnsureProjectDirectory("/abs", directory, true));
  EXPECT_FALSE(storage.EnsureProjectDirectory("../up", directory, true));
  ASSERT_EQ(chdir(".."), 0);

  std::vector<std::string> outside;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    const std::string path = entry.path().string();
    if (path.rfind("./inner/kolvey_projects", 0) != 0) outside.push_back(path);
  }
  EXPECT_EQ(outside, (std::vector<std::string>{"./inner", "./inner/kolvey.xml"}));
}

TEST_F(AppStorage, Resources) {
  YRPersistentAppStorage storage;
  storage.SetResources({{"/a.html", YRStringStorage("/a.html", YR_MIME_TYPE_TEXT_HTML, "<p/>", false)},
                        {"/i.png", YRStringStorage("/i.png", YR_MIME_TYPE_IMAGE_PNG, "AAEC", true)}});
  EXPECT_EQ(storage.ResourceType("/a.html"), YR_MIME_TYPE_TEXT_HTML);
  EXPECT_EQ(storage.ResourceType("/i.png"), YR_MIME_TYPE_IMAGE_PNG);
  EXPECT_EQ(storage.ResourceType("/missing"), YR_MIME_TYPE_NONE);
  storage.SetResources(storage.Resources());
  EXPECT_EQ(storage.Resources().at("/i.png").Size(), 3u);
}

TEST_F(AppStorage, ExpandPlaceholders) {
  write_application_file({{"site", "site"}});
  YRPersistentAppStorage storage("kolvey");
  ASSERT_TRUE(storage.OpenProject("site", true, [](const std::string& path) {
    write_file(path,
               "<project><stringvariables><stringvariable name=\"title\">My <b>site</b>"
               "</stringvariable></stringvariables></project>");
  }));
  storage.FindProjectDB("site");
  storage.SetVariable("greeting", "World");
  storage.SetVariable("title", "variable title");
  storage.SetVariable("twice", "[[greeting]] [[greeting]]");
  storage.SetVariable("gone", "x");
  storage.RemoveVariable("gone");

  struct Case {
    std::string text, project, expected;
  } cases[] = {
      {"Hello [[greeting]]", "", "Hello World"},
      {"Hello [[nobody]]", "", "Hello "},
      {"[[gone]]", "", ""},
      {"[[twice]]!", "", "World World!"},
      {"<h1>[[title]]</h1>", "site", "<h1>My <b>site</b></h1>"},
      {"<h1>[[title]]</h1>", "", "<h1>variable title</h1>"},
      {"<h1>[[title]]</h1>", "closed", "<h1>variable title</h1>"},
      {"a [[greeting", "", "a [[greeting"},
      {"[[!other(1)]]", "", "/* error */\n"},
      {"[[!linearanimation(.s, 1s, x, 1, a, b, 5)]]end", "", "end"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + c.project);
    storage.ExpandPlaceholders(c.text, c.project);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST_F(AppStorage, AProjectWhoseFileHasGoneIsNotOpened) {
  write_application_file({{"demo", "demo"}});
  YRPersistentAppStorage storage("kolvey");
  ASSERT_TRUE(storage.OpenProject("demo", true, create_project_file));
  std::filesystem::remove("kolvey_projects/demo/demo.xml");
  const std::string gone = "no config was found - ./kolvey_projects/demo/demo.xml";
  EXPECT_EQ(failure_of([&] { storage.FindProjectDB("demo"); }), gone);
  EXPECT_EQ(failure_of([&] { storage.GetProjectDB("demo"); }), gone);
  {
    StdoutCapture output;
    EXPECT_TRUE(storage.CloseProject("demo"));
    EXPECT_EQ(output.Finish(), "closing demo\n") << "nothing was open, nothing is written";
  }
  EXPECT_FALSE(std::filesystem::exists("kolvey_projects/demo/demo.xml"));
}

TEST_F(AppStorage, DamagedFilesAreRefusedAndLeftAlone) {
  const std::string damaged = "<frimo><kolvey><projects><project name=\"demo\" projectpath=\"demo\"/>"
                              "</project></projects></kolvey></frimo>";
  write_file("kolvey.xml", damaged);
  EXPECT_EQ(failure_of([] { YRPersistentAppStorage("kolvey"); }),
            "the config is not well-formed XML - ./kolvey.xml");
  EXPECT_EQ(read_file("kolvey.xml"), damaged);

  write_application_file({{"demo", "demo"}});
  YRPersistentAppStorage storage("kolvey");
  const std::string project = "<project><stringvariables></project>";
  EXPECT_FALSE(storage.OpenProject("demo", true, [&](const std::string& path) {
    write_file(path, project);
  }));
  EXPECT_EQ(failure_of([&] { storage.FindProjectDB("demo"); }), "project demo not found");
  EXPECT_EQ(read_file("kolvey_projects/demo/demo.xml"), project);
}

TEST_F(AppStorage, ProjectNamesTooLongToWriteBackAreRefused) {
  // The project's file and the temporary file beside it that writing it
  // back makes ("<name>.xml.tmp" and 16 digits) must fit a file name.
  const size_t longest = 255 - 4 - 20;
  const std::string names[] = {std::string(longest, 'p'), std::string(longest + 1, 'q'),
                               std::string(251, 'r')};
  write_application_file({{names[0], ""}, {names[1], ""}, {names[2], ""}});
  YRPersistentAppStorage storage("kolvey");
  EXPECT_FALSE(storage.OpenProject(names[1], true, create_project_file));
  EXPECT_FALSE(storage.OpenProject(names[2], true, create_project_file));
  ASSERT_TRUE(storage.OpenProject(names[0], true, create_project_file));
  storage.FindProjectDB(names[0])->SetValue("project.x", "kept");
  EXPECT_TRUE(storage.CloseProject(names[0]));
  EXPECT_NE(read_file("kolvey_projects/" + names[0] + "/" + names[0] + ".xml").find("x=\"kept\""),
            std::string::npos);
}

TEST_F(AppStorage, TemplateCommandsBuildNoMoreThanTheCapAllows) {
  // Guards: a command's whole output (240 MB here) was built before the cap
  // on inserted text refused it.
  const std::string declarations(2048, 'd');
  const std::string command =
      "[[!linearanimation(.s,1s,x,10000," + declarations + "," + declarations + ",1)]]";
  const ForkedOutcome outcome = run_forked([&] {
    YRPersistentAppStorage storage;
    std::string text = "a" + command + "b";
    storage.ExpandPlaceholders(text, "");
    // The child returns whether the command was refused whole, leaving the text exactly as it was.
    return text == "a" + command + "b";
  });
  EXPECT_TRUE(outcome.passed);
  EXPECT_LT(outcome.peakBytes, size_t{128} << 20);
  EXPECT_LT(outcome.cpuSeconds, 1.5);
}

}  // namespace
