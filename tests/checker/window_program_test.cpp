// The window programs under a virtual X server: the status window, what it
// shows, and the keys that end the run.
#ifdef YR_WITH_X11

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "checker/support/checker_programs.h"
#include "checker/support/running_program.h"
#include "checker/support/xvfb_display.h"
#include "framework/support/fake_programs.h"
#include "framework/support/raw_http.h"
#include "framework/support/scratch_directory.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

const std::string kTitle = "XKolvey - (c) the Frimo developers";
constexpr int kSize = 300;

/// The top-level window whose name is the title, or 0.
Window find_window(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (kTitle == name) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

/// A failed request (such as reading a window not shown yet) is retried, not fatal.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

/// The pixels of a window or pixmap, row by row.
std::vector<unsigned long> pixels_of(Display* display, Drawable drawable) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(display, drawable, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) pixels.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return pixels;
}

/// What the window should show: black text on white, drawn with the server's
/// default font at the places the front end uses.
std::vector<unsigned long> expected_pixels(Display* display, Window window) {
  const int screen = DefaultScreen(display);
  const Pixmap pixmap = XCreatePixmap(display, window, kSize, kSize, DefaultDepth(display, screen));
  GC graphicsContext = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, graphicsContext, WhitePixel(display, screen));
  XFillRectangle(display, pixmap, graphicsContext, 0, 0, kSize, kSize);
  XSetBackground(display, graphicsContext, WhitePixel(display, screen));
  XSetForeground(display, graphicsContext, BlackPixel(display, screen));
  const std::string prompt = "press 'q' to quit.";
  XDrawImageString(display, pixmap, graphicsContext, 20, 50, kTitle.c_str(),
                   static_cast<int>(kTitle.size()));
  XDrawImageString(display, pixmap, graphicsContext, 20, 80, prompt.c_str(),
                   static_cast<int>(prompt.size()));
  std::vector<unsigned long> pixels = pixels_of(display, pixmap);
  XFreeGC(display, graphicsContext);
  XFreePixmap(display, pixmap);
  return pixels;
}

/// Keeps the screenshot beside the test programs, as a PPM image.
void keep_screenshot(const std::vector<unsigned long>& pixels, Display* display) {
  std::ofstream out(YR_TEST_BINARY_DIR "/xkolvey_window.ppm", std::ios::binary);
  out << "P6\n" << kSize << " " << kSize << "\n255\n";
  const unsigned long black = BlackPixel(display, DefaultScreen(display));
  for (unsigned long pixel : pixels) {
    const char shade = pixel == black ? 0 : static_cast<char>(255);
    out << shade << shade << shade;
  }
}

/// Sends a key press (detail: key code) or button press (detail: button) to the window.
void send_input(Display* display, Window window, int type, unsigned detail, unsigned state) {
  XEvent event{};
  XKeyEvent& input = event.xkey;  // key and button events share this layout
  input.type = type;
  input.display = display;
  input.window = window;
  input.root = DefaultRootWindow(display);
  input.time = CurrentTime;
  input.same_screen = True;
  input.keycode = detail;
  input.state = state;
  XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : ButtonPressMask, &event);
  XSync(display, False);
}

void send_key(Display* display, Window window, KeySym symbol, unsigned state) {
  send_input(display, window, KeyPress, XKeysymToKeycode(display, symbol), state);
}

TEST(WindowProgram, ShowsItsWindowAndEndsOnTheKeyQ) {
  XvfbDisplay server;
  if (server.Program().empty()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ScratchDirectory directory;
  FakeProgramDirectory noBrowsers;
  RunningProgram program({window_program(), "--given"}, directory.Path(),
                         {{"DISPLAY", server.Name()}});
  Display* display = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(ignore_x_error);
  Window window = 0;
  ASSERT_TRUE(wait_until(
      [&] { return (window = find_window(display)) != 0 && viewable(display, window); }, 120s))
      << program.Output() << program.Errors();

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
  EXPECT_EQ(attributes.x, 200);
  EXPECT_EQ(attributes.y, 200);
  EXPECT_EQ(attributes.width, kSize);
  EXPECT_EQ(attributes.height, kSize);
  EXPECT_EQ(attributes.border_width, 5);
  char* iconName = nullptr;
  ASSERT_TRUE(XGetIconName(display, window, &iconName));
  EXPECT_EQ(std::string(iconName), kTitle);
  XFree(iconName);
  char** command = nullptr;
  int commandCount = 0;
  ASSERT_TRUE(XGetCommand(display, window, &command, &commandCount));
  ASSERT_EQ(commandCount, 2);
  EXPECT_EQ(std::string(command[1]), "--given");
  XFreeStringList(command);

  const std::vector<unsigned long> expected = expected_pixels(display, window);
  std::vector<unsigned long> shown;
  EXPECT_TRUE(wait_until([&] { return (shown = pixels_of(display, window)) == expected; }, 60s))
      << "the window does not show the title and the prompt; see xkolvey_window.ppm";
  keep_screenshot(shown, display);

  send_key(display, window, XK_q, ShiftMask);
  send_input(display, window, ButtonPress, Button1, 0);
  std::this_thread::sleep_for(300ms);  // time to handle both, were they to end the run
  EXPECT_TRUE(program.Running());
  send_key(display, window, XK_q, 0);
  EXPECT_EQ(program.Wait(120s), 0) << program.Errors();
  XCloseDisplay(display);
  EXPECT_EQ(program.Output().rfind(start_lines(), 0), 0u) << program.Output();
}

TEST(WindowProgram, WithoutADisplaySaysSoAndFails) {
  ScratchDirectory directory;
  RunningProgram program({window_program()}, directory.Path(), {{"DISPLAY", ""}});
  const std::optional<int> status = program.Wait(120s);
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_EQ(program.Errors(), "can't open the X display \"\"\n");
  EXPECT_EQ(program.Output(), "");
}

}  // namespace

#endif  // YR_WITH_X11
