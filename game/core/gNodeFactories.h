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
  TFNodeFactory factory;
};

/// The rows in registration order.
extern const std::array<TGameNodeFactory, GAME_NODE_FACTORIES> gNodeFactories;

/// A built class's factory in place of its row's placeholder (a runtime folder's start-up, before the rows are
/// registered); 0 for a name that is no row.
int gSetNodeFactory(const char* className, TFNodeFactory factory);
/// The factory of a built class's row, or null while the row holds its placeholder.
TFNodeFactory gBuiltNodeFactory(const char* className);
/// The same by bkStringCRC of the class name, as nodes and descriptors carry it.
TFNodeFactory gBuiltNodeFactoryByCrc(uint32_t classNameCrc);

/// Registers every row, built ones with their factory (the results are not looked at: the registry is empty).
void gRegisterNodeFactories();

/// The factory of a built class: a new object's world-node part (not its start when another base comes
/// first), or null when the heap is out of memory.
template <class T>
CFWorldNode* gNodeFactory() {
  T* object = GAME_NEW T();
  return object;
}
