#pragma once
// The console front end: runs the viewport, then reads words from standard
// input until the word "quit" or the end of the input.

class YRAppViewportBase;

class YRFrimoCLAppAddOn {
 public:
  /// Stores the arguments in the viewport.
  YRFrimoCLAppAddOn(YRAppViewportBase* viewport, int argumentCount, char** argumentVector);
  YRFrimoCLAppAddOn(const YRFrimoCLAppAddOn&) = delete;
  YRFrimoCLAppAddOn& operator=(const YRFrimoCLAppAddOn&) = delete;

  /// Reads until "quit" or the end of the input; returns true.
  virtual bool Poll();
  virtual ~YRFrimoCLAppAddOn();
  virtual void Prepare();
  /// Runs the viewport and returns once the user has quit.
  virtual void Run();
  virtual void Finish();

 private:
  bool _quit = false;
  YRAppViewportBase* _viewport;
};
