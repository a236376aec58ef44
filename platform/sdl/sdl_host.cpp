/*
 * Tracks which SDL subsystems are up, so that repeated init calls are harmless, and hands each
 * polled event to the registered listeners in the order they were added.
 */
#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <vector>

namespace {
struct Listener {
  HostSdlListener fn;
  void* context;
};
std::vector<Listener> listeners;
bool videoUp = false;
bool gamepadsUp = false;
}  // namespace

bool hostSdlInitVideo() {
  if (videoUp) return true;
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if ((!display || !*display) && (!wayland || !*wayland)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  videoUp = true;
  return true;
}

bool hostSdlVideoUp() { return videoUp; }

bool hostSdlInitGamepads() {
  if (gamepadsUp) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return false;
  gamepadsUp = true;
  return true;
}

void hostSdlAddListener(HostSdlListener listener, void* context) { listeners.push_back({listener, context}); }

void hostSdlRemoveListener(HostSdlListener listener, void* context) {
  // Function and context must both match, and duplicates of the pair go together.
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                 [&](const Listener& l) { return l.fn == listener && l.context == context; }),
                  listeners.end());
}

void hostSdlPumpEvents() {
  if (!videoUp && !gamepadsUp) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Because of the copy, a listener removed during an event may still receive that event, so its
    // context must outlive the dispatch.
    const auto snapshot = listeners;  // a listener may add or remove listeners
    for (const Listener& l : snapshot) l.fn(event, l.context);
  }
}

void hostSdlShutdown() {
  if (videoUp || gamepadsUp) SDL_Quit();
  // Clearing the flags lets the init functions run again; listeners stay registered.
  videoUp = gamepadsUp = false;
}
