// Serves one static file to many concurrent keep-alive connections on a
// loopback port and prints the requests per second. With "serve <folder>"
// it only serves the folder, prints its port and runs until its standard
// input ends (bench/server_vs_nginx.sh drives it so).

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/support/raw_http.h"
#include "net/yrapplication.h"

namespace {

// The server on a loopback port the system chooses, serving the folder.
std::unique_ptr<YRFrimoApplicationServerOnly> start_server(const std::string& root,
                                                           uint32_t& port) {
  std::map<std::string, std::string> options{{"startpath", root}};
  std::vector<YRInterfaceRecord> records{YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTP)};
  auto application = std::make_unique<YRFrimoApplicationServerOnly>(
      nullptr, &records, [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; },
      &options);
  application->Run();
  while ((port = application->GetInterfacePort(0)) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return application;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "serve") {
    uint32_t port = 0;
    auto application = start_server(argv[2], port);
    std::cout << port << std::endl;
    std::string word;
    while (std::cin >> word) {
    }
    return 0;
  }
  const int connections = argc > 1 ? std::atoi(argv[1]) : 50;
  const int requests = argc > 2 ? std::atoi(argv[2]) : 200;
  char pattern[] = "/tmp/yrbenchXXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string root = pattern;
  std::ofstream(root + "/page.html") << std::string(4096, 'x');

  uint32_t port = 0;
  auto application = start_server(root, port);

  std::atomic<int> answered{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < connections; ++c) {
    clients.emplace_back([&] {
      try {
        RawHttpConnection connection(static_cast<uint16_t>(port));
        for (int r = 0; r < requests; ++r) {
          if (connection.Get("/page.html").status == 200) ++answered;
        }
      } catch (const std::exception& failure) {
        std::cerr << "client: " << failure.what() << "\n";
      }
    });
  }
  for (std::thread& client : clients) client.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  application.reset();
  std::remove((root + "/page.html").c_str());
  rmdir(root.c_str());

  std::cout << connections << " connections x " << requests << " requests: " << answered
            << " answered in " << seconds << " s, " << static_cast<int>(answered / seconds)
            << " requests per second" << std::endl;
  return answered == connections * requests ? 0 : 1;
}
