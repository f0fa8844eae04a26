/*
 * Owns the settings store from construction and the application from CreateApp on, and deletes
 * both in its destructor; Stop does nothing until CreateApp has made an application.
 */
#include "framework/yrappviewport.h"

#include <iostream>

#include "foundation/yrexception.h"
#include "framework/yrpersistentappstorage.h"
#include "net/yrapplication.h"

YRAppViewportBase::YRAppViewportBase(const std::string& windowName,
                                     const std::string& consoleName, YRAppFactory factory,
                                     YRStorageInitialiser initialiser)
    : _storage(new YRPersistentAppStorage()),
      _initialiser(std::move(initialiser)),
      _windowName(windowName),
      _consoleName(consoleName),
      _factory(std::move(factory)) {
  // If the initialiser throws, the destructor never runs, so the store is deleted here before the
  // exception goes on.
  try {
    _initialiser(*_storage);
  } catch (...) {
    delete _storage;
    throw;
  }
}

YRFrimoApplication* YRAppViewportBase::CreateApp(bool withWindow) {
  _application = _factory(this, withWindow);
  if (_application == nullptr) throw YRException("Can't create the app.", __LINE__, "yrappviewport");
  return _application;
}

YRAppViewportBase::~YRAppViewportBase() {
  // The application is deleted before the store, so the store outlives it throughout.
  delete _application;
  delete _storage;
}

void YRAppViewportBase::Run(bool withWindow) {
  CreateApp(withWindow);
  std::cout << "going to run" << std::endl;
  if (_application == nullptr) {
    throw YRException("application must be defined.", __LINE__, "yrappviewport");
  }
  _application->BeforeRun();
  _application->Run();
}

void YRAppViewportBase::Stop() {
  if (_application != nullptr) _application->Stop();
}

void YRAppViewportBase::SetArguments(int argumentCount, char** argumentVector) {
  _argumentCount = argumentCount;
  // The vector is kept as a pointer, not copied, so it must outlive this object.
  _argumentVector = argumentVector;
}

const std::string& YRAppViewportBase::AppName(bool withWindow) const {
  // The reference points into this object and is valid only while it lives.
  return withWindow ? _windowName : _consoleName;
}
