// The movie mode: at boot the four logo movies, from the front end one movie
// the player picked. The movies play to their end inside Pushed, which then
// takes the mode off the stack; while they play no other mode runs, so the
// movie callback draws the home-not-available icon and ends a disc error's
// pause. Leaving starts what follows: the boot check after the logos, the
// front end's music and ambience after a front-end movie.
#pragma once
#include "display/movie.h"
#include "framework/CFMode.h"

class CGameMode_Videos : public CFMode {
 public:
  /// Mode "Videos": Input, Update and Render polled, opaque for every kind; `returnToFrontEnd` when the front
  /// end's sound is to come back afterwards.
  explicit CGameMode_Videos(int returnToFrontEnd);

  /// `name` (a movie name of videorev, without extension) plays one movie; null the logo sequence. Then the
  /// mode leaves. A name that is no plain file name, or too long, is refused with a log line.
  void Pushed(void* name) override;
  /// Unless a reset is on: the front end faded in with its music and water loops (when it asked for them),
  /// then the boot check after the logo sequence.
  void PostPop(void* data) override;
  /// Per movie frame: the home icon at 1/30 s a frame and the end of a disc error's pause. Always 1.
  static int VideoCallback(EBVideoReasonCode reason, int frame, void* info, void* context);

  /// How the game's movies play: skippable (but the first logo), through the movie player.
  static constexpr unsigned int kMovieFlags = 0x48;
  /// The time a movie frame stands for, by which the home icon counts down.
  static constexpr float kMovieFrameSeconds = 1.0f / 30.0f;

  /// The logo movies in playing order, relative to the home directory.
  static const char* const g_aszVideoName[4];

  int m_boSingleVideo = 0;
  int m_boReturnToFrontEnd = 0;

 private:
  void restoreFrontEnd();
};
