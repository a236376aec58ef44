// A node class's factory for a test's worlds. An earlier test of the same
// program may have registered the game's rows, a placeholder for this class
// among them, and the first registered entry wins: that entry is pointed at
// the factory, else the factory is registered.
#pragma once
#include "kernel/crc.h"
#include "world/fNodeFactories.h"

inline void fxUseNodeFactory(const char* className, TFNodeFactory factory) {
  const uint32_t crc = bkStringCRC(className, 0);
  bool replaced = false;
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == crc) {
      fRegisteredNodeFactories[i].factory = factory;
      replaced = true;
    }
  if (!replaced) frRegisterNodeFactory(className, factory);
}
