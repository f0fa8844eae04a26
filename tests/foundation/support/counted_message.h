#pragma once
// A message that counts its destructions, to show where envelopes and their
// messages end. The counter type lets threaded tests count atomically.

#include <string>

#include "foundation/yrdevice.h"

template <typename Counter>
class CountedMessageOf : public YRMessage {
 public:
  explicit CountedMessageOf(Counter* destroyed) : _destroyed(destroyed) {}
  ~CountedMessageOf() override { ++*_destroyed; }
  int32_t Type() const override { return 1; }
  std::string Name() const override { return "counted"; }
  uint32_t ExtraA() const override { return 0; }
  uint32_t ExtraB() const override { return 0; }

 private:
  Counter* _destroyed;
};
