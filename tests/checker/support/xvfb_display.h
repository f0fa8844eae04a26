#pragma once
// A virtual X server (Xvfb) on a display number it picks itself, for the
// tests of the window programs.

#include <memory>
#include <string>

class RunningProgram;

class XvfbDisplay {
 public:
  /// Starts Xvfb when it is on the search path and waits until it serves.
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  /// Empty when Xvfb is not installed.
  const std::string& Program() const { return _program; }
  /// ":N" once the server serves, else empty.
  const std::string& Name() const { return _name; }

 private:
  std::string _program;
  std::string _name;
  std::unique_ptr<RunningProgram> _server;
};
