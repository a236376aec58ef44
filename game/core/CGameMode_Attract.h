// The attract movie: pushed by the front end when it has stood idle, it plays
// the movie to its end (or its skip) inside Pushed, while no other mode runs,
// so the movie callback draws the home-not-available icon. Then the front
// end's controller is debounced, so that the skip press does not reach the
// menu, the front end is told once, and the mode leaves.
#pragma once
#include "display/movie.h"
#include "framework/CFMode.h"

class CFController;

class CGameMode_Attract : public CFMode {
 public:
  using TFinishedCallback = void (*)(void* user);
  /// The movie, relative to the home directory.
  static constexpr const char* kMovieName = "videorev\\Attract.thp";

  /// Mode "Attract": Input, Update and Render polled. `finished` (may be null) hears `user` once the movie is
  /// over; `controller` (may be null) is the front end's, debounced then.
  CGameMode_Attract(TFinishedCallback finished, void* user, CFController* controller);

  /// Plays the movie, then debounces, calls back and queues the mode's extraction.
  void Pushed(void* data) override;
  void PostPop(void*) override {}
  /// Per movie frame: the home icon at 1/30 s a frame. Always 1 (the movie goes on).
  static int VideoCallback(EBVideoReasonCode reason, int frame, void* info, void* context);

  TFinishedCallback m_pfnFinished = nullptr;
  void* m_pxCallbackUser = nullptr;
  CFController* m_pxController = nullptr;
};
