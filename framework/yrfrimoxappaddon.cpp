/*
 * Shows a small X11 status window while the viewport runs. The constructor opens the display, then
 * creates and maps a window titled with the application's name. Run starts the viewport and
 * handles events through Poll until the key 'q' sets _quit. Expose events redraw the title and
 * prompt. The destructor releases the graphics context, window and display in the reverse order of
 * their making.
 */
#include "framework/yrfrimoxappaddon.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "foundation/yrexception.h"
#include "framework/yrappviewport.h"

namespace {

// Appended to the application's name, after " - ", to make the window and icon title.
const char kCopyright[] = "(c) the Frimo developers";

// Layout in pixels: a 300 by 300 window at (200, 200) with a 5-pixel border; text starts 20 pixels
// in, with the title's baseline at 50 and the prompt's at 80.
constexpr int kWindowX = 200;
constexpr int kWindowY = 200;
constexpr unsigned kWindowSize = 300;
constexpr unsigned kBorderWidth = 5;
constexpr int kTextX = 20;
constexpr int kTitleY = 50;
constexpr int kPromptY = 80;

// XDrawImageString fills the background behind the glyphs as well, so drawing the same line again
// on an exposure paints over whatever was there.
void draw_text(Display* display, Window window, GC graphicsContext, int y,
               const std::string& text) {
  XDrawImageString(display, window, graphicsContext, kTextX, y, text.c_str(),
                   static_cast<int>(text.size()));
}

}  // namespace

YRFrimoXAppAddOn::YRFrimoXAppAddOn(YRAppViewportBase* viewport, int argumentCount,
                                   char** argumentVector)
    : _viewport(viewport) {
  _name = _viewport->AppName(true);
  _title = _name + " - " + kCopyright;
  _viewport->SetArguments(argumentCount, argumentVector);
  _display = XOpenDisplay("");
  // The message quotes the DISPLAY variable's value, or nothing when it is unset.
  if (_display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    throw YRException(std::string("can't open the X display \"") + (name ? name : "") + "\"",
                      __LINE__, "yrfrimoxappaddon");
  }
  const int screen = DefaultScreen(_display);
  _window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), kWindowX, kWindowY,
                                kWindowSize, kWindowSize, kBorderWidth,
                                BlackPixel(_display, screen), WhitePixel(_display, screen));
  // Position and size hints repeat the values the window was created with, so the window manager
  // is asked to keep them.
  XSizeHints hints{};
  hints.flags = PPosition | PSize;
  hints.x = kWindowX;
  hints.y = kWindowY;
  hints.width = static_cast<int>(kWindowSize);
  hints.height = static_cast<int>(kWindowSize);
  XSetStandardProperties(_display, _window, _title.c_str(), _title.c_str(), None,
                         _viewport->ArgumentVector(), _viewport->ArgumentCount(), &hints);
  _graphicsContext = XCreateGC(_display, _window, 0, nullptr);
  XSetBackground(_display, _graphicsContext, WhitePixel(_display, screen));
  XSetForeground(_display, _graphicsContext, BlackPixel(_display, screen));
  // Exposures drive redrawing and key presses drive quitting; button presses are received but fall
  // to the default case in Poll.
  XSelectInput(_display, _window, ExposureMask | ButtonPressMask | KeyPressMask);
  XMapRaised(_display, _window);
}

YRFrimoXAppAddOn::~YRFrimoXAppAddOn() {
  XFreeGC(_display, _graphicsContext);
  XDestroyWindow(_display, _window);
  XCloseDisplay(_display);
}

bool YRFrimoXAppAddOn::Poll() {
  XEvent event;
  // Blocks until the server delivers an event, so Run's loop sleeps between events.
  XNextEvent(_display, &event);
  switch (event.type) {
    case Expose:
      _draw(event.xexpose.window, event.xexpose.count);
      break;
    case KeyPress: {
      char text[10];
      // Translates the key with its modifiers, so only a lone lowercase 'q' quits; Shift+q gives
      // 'Q' and is ignored.
      const int length = XLookupString(&event.xkey, text, sizeof text, nullptr, nullptr);
      if (length == 1 && text[0] == 'q') _quit = true;
      break;
    }
    // Sent without being selected when the keyboard mapping changes; refreshing it keeps
    // XLookupString's translation current.
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    default:
      break;
  }
  return _quit;
}

// followingExposures counts the Expose events still queued for the window; the prompt is drawn on
// every one.
void YRFrimoXAppAddOn::_draw(unsigned long window, int followingExposures) {
  if (followingExposures == 0) draw_text(_display, window, _graphicsContext, kTitleY, _title);
  draw_text(_display, window, _graphicsContext, kPromptY, kPrompt);
}

void YRFrimoXAppAddOn::Prepare() {}

void YRFrimoXAppAddOn::Run() {
  // Poll blocks until an event, so this loop ends only on the 'q' that sets _quit, and the
  // viewport is stopped after that.
  _viewport->Run(true);
  while (!_quit) Poll();
  _viewport->Stop();
}

void YRFrimoXAppAddOn::Finish() {}
