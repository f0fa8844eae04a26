#pragma once
// The application shell: owns the server application, which it creates
// through the program's factory, and the settings store. A front end runs it
// and holds the main thread until the user quits.

#include <functional>
#include <string>

class YRAppViewportBase;
class YRFrimoApplication;
class YRPersistentAppStorage;

/// Makes the application; the flag is true when the X11 front end runs it.
using YRAppFactory = std::function<YRFrimoApplication*(YRAppViewportBase* viewport, bool withWindow)>;
/// Fills the new settings store once.
using YRStorageInitialiser = std::function<void(YRPersistentAppStorage& storage)>;

class YRAppViewportBase {
 public:
  /// Creates the settings store and runs the initialiser on it.
  YRAppViewportBase(const std::string& windowName, const std::string& consoleName,
                    YRAppFactory factory,
                    YRStorageInitialiser initialiser = [](YRPersistentAppStorage&) {});
  YRAppViewportBase(const YRAppViewportBase&) = delete;
  YRAppViewportBase& operator=(const YRAppViewportBase&) = delete;

  /// Throws YRException "Can't create the app." when the factory gives none.
  virtual YRFrimoApplication* CreateApp(bool withWindow);
  /// Deletes the application (which stops the server), then the settings
  /// store without writing it.
  virtual ~YRAppViewportBase();
  /// Creates the application, says "going to run" and schedules the server's jobs.
  virtual void Run(bool withWindow);
  virtual void Stop();

  void SetArguments(int argumentCount, char** argumentVector);
  /// The window name when true, else the console name.
  const std::string& AppName(bool withWindow) const;
  int ArgumentCount() const { return _argumentCount; }
  char** ArgumentVector() const { return _argumentVector; }
  YRPersistentAppStorage* Storage() const { return _storage; }

 protected:
  YRFrimoApplication* _application = nullptr;
  YRPersistentAppStorage* _storage = nullptr;

 private:
  YRStorageInitialiser _initialiser;
  std::string _windowName;
  std::string _consoleName;
  int _argumentCount = 0;
  char** _argumentVector = nullptr;
  YRAppFactory _factory;
};
