// The game's node classes that world scripts create by name: 236 rows
// registered before the engine's. A row whose class is not built yet has a
// factory that logs the name and makes nothing, so that the script's keyword
// class is made instead.
#pragma once
#include <array>
#include <cstdint>

#include "game/core/GameNew.h"
#include "world/fNodeFactories.h"

constexpr int GAME_NODE_FACTORIES = 236;

struct TGameNodeFactory {
  const char* className;
  uint32_t classNameCrc;  // 0: registered under the name's CRC; else the number the scripts use
  TFNodeFactory factory;
};

/// The rows in registration order.
extern const std::array<TGameNodeFactory, GAME_NODE_FACTORIES> gNodeFactories;

/// A class built in a tier above the core: its factory takes its row's place from the next registration on.
/// 1, or 0 (logged) when no row names the class.
int gBuildNodeFactory(const char* className, TFNodeFactory factory);
/// The factory a row registers: the built class's, else the row's own.
TFNodeFactory gRowNodeFactory(int row);

/// Registers every row (the results are not looked at: the registry is empty at this point).
void gRegisterNodeFactories();

/// The factory of a built class: a new object's world-node part (not its start when another base comes
/// first), or null when the heap is out of memory.
template <class T>
CFWorldNode* gNodeFactory() {
  T* object = GAME_NEW T();
  return object;
}
