#pragma once
// The X11 front end: a small status window with the application's name that
// runs the viewport and ends the run on the key 'q'. X11 builds only.

#include <string>

// Xlib's own types, declared here so that its macros stay out of the users of this header.
struct _XDisplay;
struct _XGC;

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
  /// Draws into the exposed window; the title only on the last exposure of a series.
  void _draw(unsigned long window, int followingExposures);

  _XDisplay* _display = nullptr;
  unsigned long _window = 0;  // an X window id
  _XGC* _graphicsContext = nullptr;
  std::string _title;
  std::string _name;
  bool _quit = false;
  YRAppViewportBase* _viewport;
};
