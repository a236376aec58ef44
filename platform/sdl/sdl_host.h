// SDL2 shared by the host libraries: the video host opens the window, the
// remotes host reads keyboard, mouse and gamepads, the OS host hears the
// window's close button. Events are pumped once per frame and handed to
// every listener.
#pragma once
#include <SDL2/SDL.h>

/// Brings up SDL's video and event subsystems; false when there is no display (run headless).
bool hostSdlInitVideo();
/// True once hostSdlInitVideo has succeeded.
bool hostSdlVideoUp();
/// Brings up SDL's game-controller subsystem (works headless too); false on failure.
bool hostSdlInitGamepads();

typedef void (*HostSdlListener)(const SDL_Event& event, void* context);
/// Adds a listener for every pumped event.
void hostSdlAddListener(HostSdlListener listener, void* context);
void hostSdlRemoveListener(HostSdlListener listener, void* context);
/// Pumps SDL's events to the listeners; a no-op when no SDL subsystem is up.
void hostSdlPumpEvents();
/// Takes SDL down (at host shutdown).
void hostSdlShutdown();
