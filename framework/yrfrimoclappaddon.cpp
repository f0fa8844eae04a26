#include "framework/yrfrimoclappaddon.h"

#include <iostream>
#include <string>

#include "framework/yrappviewport.h"

YRFrimoCLAppAddOn::YRFrimoCLAppAddOn(YRAppViewportBase* viewport, int argumentCount,
                                     char** argumentVector)
    : _viewport(viewport) {
  _viewport->SetArguments(argumentCount, argumentVector);
}

YRFrimoCLAppAddOn::~YRFrimoCLAppAddOn() = default;

bool YRFrimoCLAppAddOn::Poll() {
  // A closed or failed input ends the run as "quit" does: waiting on it could
  // never end, and reading it again would spin.
  for (std::string word; std::cin >> word;) {
    if (word == "quit") break;
  }
  _quit = true;
  return true;
}

void YRFrimoCLAppAddOn::Prepare() {}

void YRFrimoCLAppAddOn::Run() {
  _viewport->Run(false);
  while (!_quit) Poll();
  _viewport->Stop();
}

void YRFrimoCLAppAddOn::Finish() {}
