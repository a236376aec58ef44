// The framework's world mode, as far as the main driver needs it: created by
// class name, it records the world (file name and disc directory) it is to
// load. Loading and running the world itself is not built yet.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"
#include "framework/CFSharedVertexBuffer.h"

class CFMode_World : public CFMode {
 public:
  /// Flags 0 and the name "CFMode_World"; reads "managelights", "rendercallbacks" and "fixuptime".
  CFMode_World();

  /// Records the world's name and its directory on the disc; a directory gets a trailing '\' if it lacks one.
  virtual void SetWorld(const char* name, const char* directory, CFMode_World* parent);
  /// Installs the four contexts its Get…Context operations make.
  void Pushed(void* data) override;

  char worldName[64];
  char worldDirectory[128];
  CFMode_World* parentWorld = nullptr;
  int32_t manageLights;
  int32_t renderCallbacks;
  int32_t fixupTime;
  CFSharedVertexBuffer vertices2D;
  CFSharedVertexBuffer vertices3D;
};

/// The class registry's factory of "CFMode_World".
CFFactoryClass* ClassFactory_CFMode_World();

/// Releases the world runtime's shared state at shutdown (called once by the main driver).
void frShutdownRuntime();
/// World start-up: registers "CFMode_World" with the class registry and fills the main driver's world
/// hooks (feWorldHooks). Engine start-up, before the framework's classes are registered.
void frInitRuntime();
