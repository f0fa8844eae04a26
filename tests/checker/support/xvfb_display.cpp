#include "checker/support/xvfb_display.h"

#include <chrono>

#include "checker/support/running_program.h"

XvfbDisplay::XvfbDisplay() : _program(find_on_path("Xvfb")) {
  if (_program.empty()) return;
  // -displayfd: the server takes a free display and writes its number once it serves.
  _server = std::make_unique<RunningProgram>(
      std::vector<std::string>{_program, "-displayfd", "1", "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"},
      "/");
  if (!_server->WaitForOutput("\n", std::chrono::seconds(120))) return;
  const std::string& output = _server->Output();
  _name = ":" + output.substr(0, output.find('\n'));
}

XvfbDisplay::~XvfbDisplay() = default;
