#pragma once
// The X11 front end: a small status window with the application's name that
// runs the viewport and ends the run on the key 'q'. X11 builds only.

#include <X11/Xlib.h>

#include <string>

class YRAppViewportBase;

class YRFrimoXAppAddOn {
 public:
  /// Opens the display named by DISPLAY and shows the window; throws
  /// YRException when the display cannot be opened.
  YRFrimoXAppAddOn(YRAppViewportBase* viewport, int argumentCount, char** argumentVector);
  YRFrimoXAppAddOn(const YRFrimoXAppAddOn&) = delete;
  YRFrimoXAppAddOn& operator=(const YRFrimoXAppAddOn&) = delete;

  /// Waits for the next event and handles it; returns true once 'q' was typed.
  virtual bool Poll();
  /// Closes the window and the display.
  virtual ~YRFrimoXAppAddOn();
  virtual void Prepare();
  /// Runs the viewport and returns once the user has quit.
  virtual void Run();
  virtual void Finish();

  static constexpr const char* kPrompt = "press 'q' to quit.";

 private:
  void _draw(const XExposeEvent& event);

  Display* _display = nullptr;
  Window _window = 0;
  GC _graphicsContext = nullptr;
  std::string _title;
  std::string _name;
  bool _quit = false;
  YRAppViewportBase* _viewport;
};
