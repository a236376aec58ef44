#include "world/CFMode_World.h"

#include <cstdio>
#include <cstring>

#include "framework/CFClassRegistry.h"
#include "framework/CFEnvVars.h"
#include "framework/fMain.h"
#include "kernel/heap.h"

CFMode_World::CFMode_World() : CFMode("CFMode_World") {
  worldName[0] = 0;
  worldDirectory[0] = 0;
  manageLights = feEnvGetInt("managelights", "ml", 2);
  renderCallbacks = feEnvGetInt("rendercallbacks", "rc", 24);
  fixupTime = feEnvGetInt("fixuptime", "ft", 50);
  modeFlags |= FMODEFLAG_WORLD;
}

void CFMode_World::SetWorld(const char* name, const char* directory, CFMode_World* parent) {
  std::snprintf(worldName, sizeof worldName, "%s", name ? name : "");
  const char* dir = directory ? directory : "";
  size_t n = std::strlen(dir);
  const char* separator = (n > 0 && dir[n - 1] != '\\') ? "\\" : "";
  std::snprintf(worldDirectory, sizeof worldDirectory, "%s%s", dir, separator);
  parentWorld = parent;
}

void CFMode_World::Pushed(void*) {
  SetCameraContext(GetCameraContext());
  SetLightingContext(GetLightingContext());
  SetDisplayContext(GetDisplayContext());
  SetSoundContext(GetSoundContext());
}

CFFactoryClass* ClassFactory_CFMode_World() { return bkNew(BHEAPTAG_NEW_FECORE) CFMode_World(); }

void frShutdownRuntime() {}

void frInitRuntime() {
  feRegisterClass("CFMode_World", ClassFactory_CFMode_World);
  feWorldHooks.setWorld = [](CFMode* mode, const char* file, const char* directory) {
    static_cast<CFMode_World*>(mode)->SetWorld(file, directory, nullptr);
  };
  feWorldHooks.shutdownRuntime = frShutdownRuntime;
}
