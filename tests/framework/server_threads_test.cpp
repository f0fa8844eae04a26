// The server end to end: a real listener on a loopback port, curl and raw
// sockets as peers, the tests' own context factory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "framework/support/fake_programs.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"
#include "framework/yrforwardpage.h"

namespace {

// The start page answers 201 and its body must equal the forward form that YRHTMLForwardPost
// builds for "kolvey" and the new frimoid. Posting that form's fields then has to reach the
// context created for that frimoid. With -i, curl prints the status line and headers first, so the
// body is taken after the first blank line.
TEST(Server, StartPageForwardsToANewContextThatAnswersThePost) {
  TestServer server;
  const std::string page = run_command("curl -s -i " + server.Url("/"));
  // rfind with position 0 only matches at the very start, so this checks that the answer begins
  // with the status line rather than merely containing it.
  ASSERT_EQ(page.rfind("HTTP/1.1 201 Created\r\n", 0), 0u) << page;
  const std::string frimoid = frimoid_in(page);
  ASSERT_FALSE(frimoid.empty()) << page;
  const std::string body = page.substr(page.find("\r\n\r\n") + 4);
  EXPECT_EQ(body, YRHTMLForwardPost("kolvey", frimoid, "Forward").ToString());
  EXPECT_NE(body.find("Forwarding to address kolvey. If the process doesn't proceed "
                      "automatically, please press the button below."),
            std::string::npos);

  // curl -d sends the two fields the forward form carries as a urlencoded POST, as a browser
  // submitting that form would.
  const std::string answer =
      run_command("curl -s -i -d forward=forward -d frimoid=" + frimoid + " " +
                  server.Url("/kolvey"));
  EXPECT_EQ(answer.rfind("HTTP/1.1 201 Created\r\n", 0), 0u) << answer;
  // Only the context created with this frimoid names it in its answer, so this shows the POST did
  // not land in the default context.
  EXPECT_NE(answer.find("<p>user " + frimoid + "</p>"), std::string::npos) << answer;
}

// Two GETs of "/" on the same keep-alive connection must yield two different frimoids, so contexts
// belong to visits, not to connections; each POST must then reach the context of its own frimoid.
TEST(Server, EveryVisitGetsItsOwnContext) {
  TestServer server;
  RawHttpConnection connection(server.Port());
  const std::string first = frimoid_in(connection.Get("/").body);
  const std::string second = frimoid_in(connection.Get("/").body);
  EXPECT_NE(first, second);
  EXPECT_NE(connection.Post("/kolvey", "frimoid=" + first).body.find(first), std::string::npos);
  EXPECT_NE(connection.Post("/kolvey", "frimoid=" + second).body.find(second), std::string::npos);
}

TEST(Server, UnknownFrimoidGoesToTheDefaultContext) {
  TestServer server;
  // A frimoid that no context of this server was created with.
  const std::string stranger = "frimoid0x00000000000000000000000000000000wumrb";
  // The capture collects what the server prints while the request runs; Finish returns that text,
  // which must hold the server's notice about the unknown frimoid.
  StdoutCapture capture;
  const RawResponse response = RawHttpConnection(server.Port()).Post("/kolvey", "frimoid=" + stranger);
  const std::string printed = capture.Finish();
  EXPECT_NE(printed.find("incoming: " + stranger + " not known.\n"), std::string::npos) << printed;
  // The default context has no work function for "/kolvey": the not-found page.
  EXPECT_EQ(response.status, 404);
  EXPECT_NE(response.body.find("Error 404 - not found"), std::string::npos);
}

TEST(Server, ServesFilesProgramsAndTheNotFoundPage) {
  TestServer server;
  server.AddFile("hello.txt", "hello, file\n");
  server.AddProgram("hello.sh", "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\nhi %s' \"$QUERY_STRING\"\n");
  RawHttpConnection connection(server.Port());
  // An empty body in a case means only the status is checked; every case of 400 or more must carry
  // the not-found page.
  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  // "/../etc/passwd" must not be answered from outside the served files, so it gets 404.
  // "/frimocss.css" is answered 200 although no file was added; its body is not checked.
  for (const Case& c : std::initializer_list<Case>{
           {"/hello.txt", 200, "hello, file\n"},
           {"/cgi-bin/hello.sh?x=1", 200, "hi x=1"},
           {"/missing.html", 404, ""},
           {"/../etc/passwd", 404, ""},
           {"/frimocss.css", 200, ""},
       }) {
    // Names the target in each failure message, so failing rounds of the loop can be told apart.
    SCOPED_TRACE(c.target);
    const RawResponse response = connection.Get(c.target);
    EXPECT_EQ(response.status, c.status);
    if (!c.body.empty()) {
      EXPECT_EQ(response.body, c.body);
    }
    if (c.status >= 400) {
      EXPECT_NE(response.body.find("Error 404 - not found"), std::string::npos);
    }
  }
}

// Guards: every error status was answered with the page of a 404. Refused
// requests never reach a context: the worker answers them itself.
TEST(Server, ErrorPagesNameTheirOwnStatusAndWhatWentWrong) {
  // The cases are: an empty request line (400); a Content-Length of 2147483647 that is refused
  // before any body is sent (413); 8001 bytes with no line end, past the 8000-byte header limit
  // (431); and an unknown method (501).
  TestServer server;
  const struct {
    std::string request;
    int status;
    std::string heading;
    std::string says;
  } cases[] = {
      {"GET /missing.html HTTP/1.1\r\nHost: x\r\n\r\n", 404, "Error 404 - not found",
       "The requested page was not found or the project was timed out."},
      {"\r\nHost: x\r\n\r\n", 400, "Error 400 - Bad Request", "The request could not be read."},
      {"POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Length: 2147483647\r\n\r\n", 413,
       "Error 413 - Content Too Large", "The upload is larger than the limit of 32 MiB"},
      {"GET /" + std::string(8001, 'a'), 431, "Error 431 - Request Header Fields Too Large",
       "The request header is larger than the limit of 8000 bytes."},
      {"BREW /pot HTTP/1.1\r\nHost: x\r\n\r\n", 501, "Error 501 - Not Implemented",
       "The server does not handle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Each case gets a fresh connection, so that one refused request cannot affect the next case.
    RawHttpConnection connection(server.Port());
    connection.Send(c.request);
    const RawResponse response = connection.Receive();
    EXPECT_EQ(response.status, c.status);
    EXPECT_TRUE(holds(response.body, "<title>" + c.heading + "</title>")) << response.body;
    // The explanation must follow the heading directly.
    EXPECT_TRUE(holds(response.body, "<h1>" + c.heading + "</h1>" + c.says)) << response.body;
    // One "Error " is in the title and one in the h1. A page that also carried the 404 text, for
    // example, would count four.
    EXPECT_EQ(count_of(response.body, "Error "), 2u) << "a page names its status only";
  }
}

// Five requests one after another on one connection, then three in a single send; the three
// answers must come back in order, one for each request.
TEST(Server, KeepAliveServesRequestsOneAfterAnotherAndPipelined) {
  TestServer server;
  server.AddFile("a.txt", "A");
  RawHttpConnection connection(server.Port());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(connection.Get("/a.txt").body, "A");
  const std::string request = "GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  connection.Send(request + request + request);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(connection.Receive().body, "A");
}

// Guards: a request that asked to close its connection was answered, but the
// connection stayed open, so a client reading to the end of input waited.
TEST(Server, RequestsThatAskToCloseAreAnsweredInFullThenClosed) {
  // The cases are an explicit close, HTTP/1.0 without keep-alive, and "Close" as the second,
  // capitalised token of a list. The server must still find it there, and must send all 5 MiB of
  // the big file before closing.
  TestServer server;
  server.AddFile("a.txt", "A");
  const std::string big(5 << 20, 'b');  // more than one piece of a file body
  server.AddFile("big.bin", big);
  const struct {
    std::string request;
    std::string body;
  } cases[] = {
      {"GET /a.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "A"},
      {"GET /a.txt HTTP/1.0\r\n\r\n", "A"},
      {"GET /big.bin HTTP/1.1\r\nHost: x\r\nConnection: TE, Close\r\n\r\n", big},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    RawHttpConnection connection(server.Port());
    connection.Send(c.request);
    RawResponse response = connection.Receive();
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body == c.body) << response.body.size() << " bytes";
    // Header names are looked up in lower case.
    EXPECT_EQ(response.headers["connection"], "close");
    EXPECT_TRUE(connection.SeesClose(30000));
  }

  // HTTP/1.0 that asks for keep-alive: the answer carries no Connection header, and the second
  // request on the same connection proves it stayed open.
  RawHttpConnection keptAlive(server.Port());
  keptAlive.Send("GET /a.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  EXPECT_EQ(keptAlive.Receive().headers.count("connection"), 0u);
  EXPECT_EQ(keptAlive.Get("/a.txt").body, "A");
}

// Guards: a worker was freed while its request was still being answered.
TEST(Server, PeerThatLeavesDuringItsAnswerDoesNotHurtTheServer) {
  // Three peers send a slow request and close before any answer. Afterwards a file and the same
  // slow path for the same frimoid must still be answered, so neither the server nor that context
  // was harmed.
  TestServer server;
  server.AddFile("a.txt", "A");
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  for (int i = 0; i < 3; ++i) {
    RawHttpConnection leaving(server.Port());
    leaving.Send("GET /slow?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n");
    leaving.Close();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(RawHttpConnection(server.Port()).Get("/a.txt").body, "A");
  EXPECT_NE(RawHttpConnection(server.Port()).Get("/slow?frimoid=" + frimoid).body.find("slow"),
            std::string::npos);
}

// Stop runs while the server holds peers in every state: idle keep-alive connections, a request
// missing its blank line, a slow request in progress, and a 32 MiB file sent to a peer that reads
// nothing.
TEST(Server, QuitReturnsPromptlyWithOpenConnections) {
  auto server = std::make_unique<TestServer>();
  server->AddFile("a.txt", "A");
  const std::string frimoid = frimoid_in(RawHttpConnection(server->Port()).Get("/").body);
  std::vector<std::unique_ptr<RawHttpConnection>> peers;
  for (int i = 0; i < 3; ++i) {  // idle keep-alive connections
    peers.push_back(std::make_unique<RawHttpConnection>(server->Port()));
    EXPECT_EQ(peers.back()->Get("/a.txt").body, "A");
  }
  peers.push_back(std::make_unique<RawHttpConnection>(server->Port()));
  peers.back()->Send("GET /a.txt HTTP/1.1\r\nHost: x\r\n");  // a request cut short
  peers.push_back(std::make_unique<RawHttpConnection>(server->Port()));
  peers.back()->Send("GET /slow?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n");
  // The connection's own job sends this answer, to a peer that reads nothing.
  server->AddFile("huge.bin", std::string(32 << 20, 'x'));
  peers.push_back(std::make_unique<RawHttpConnection>(server->Port()));
  peers.back()->Send("GET /huge.bin HTTP/1.1\r\nHost: x\r\n\r\n");
  // Gives the server time to take up each request before Stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(server->Stop(), 5.0);  // not the 10 s send time-out
}

// /proc/<pid>/stat begins with the pid, the name in parentheses and a state letter. The process
// counts as gone when the file cannot be read or its state is Z, which means it has exited but has
// not been reaped.
bool process_gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return !(stat >> pidText >> name >> state) || state == "Z";
}

// Guards: "quit" waited 19.5 s for a CGI program still running.
TEST(Server, QuitEndsRunningCgiProgramsWithTheirChildren) {
  auto server = std::make_unique<TestServer>();
  const std::string pids = testing::TempDir() + "cgi_pids_" + std::to_string(getpid());
  std::remove(pids.c_str());
  // The script starts a 30 s sleep in the background and writes its own pid ($$) and the sleep's
  // pid ($!). It writes them to a .part file and then renames it, so the reader never sees half a
  // line. wait keeps the shell running as long as the sleep does.
  server->AddProgram("sleepy", "#!/bin/sh\nsleep 30 &\necho $$ $! > " + pids + ".part\nmv " +
                                   pids + ".part " + pids + "\nwait\n");
  RawHttpConnection connection(server->Port());
  connection.Send("GET /cgi-bin/sleepy HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(wait_until([&] { return !read_file(pids).empty(); }, std::chrono::seconds(120)));
  pid_t shell = 0;
  pid_t sleeper = 0;
  ASSERT_EQ(sscanf(read_file(pids).c_str(), "%d %d", &shell, &sleeper), 2);
  std::remove(pids.c_str());

  // Stop must end both processes long before the 30 s sleep would.
  EXPECT_LT(server->Stop(), 5.0);
  EXPECT_TRUE(process_gone(shell));
  // The sleeper is the shell's child rather than the server's, so the test waits for it to vanish
  // instead of checking at once.
  EXPECT_TRUE(wait_until([&] { return process_gone(sleeper); }, std::chrono::seconds(20)));
}

}  // namespace
