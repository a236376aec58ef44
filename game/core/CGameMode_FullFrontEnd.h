// The full front end: where a game starts and where it comes back to. Least
// form until the menus are built: it loads no world of its own, starts a new
// game at once in the level that the configuration key "level" names (the
// demo disc's "demolevel" by default), holds the screen black until that
// level is in, and leaves.
#pragma once
#include <cstdint>

#include "world/CFMode_World.h"

class CSFXManager;

class CGameMode_FullFrontEnd : public CFMode_World {
 public:
  /// The mode `name`; becomes g_globalData's full front end.
  CGameMode_FullFrontEnd(unsigned int flags, const char* name);
  /// No full front end from now on (when it was this one).
  ~CGameMode_FullFrontEnd() override;
  /// The maker that the return to the front end calls.
  static CFMode_World* Create();

  /// Nothing to load: the mode's own packages and script come with the menus.
  void Pushed(void* data) override;
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  void LostVisibility(TFModeStackFocusFlags flags) override;
  /// Once: a new game, its first level loaded, the screen held black; then it leaves.
  void Update() override;
  void Render() override;
  /// The front end's world-file data.
  int GetFETDataSize() override { return kFETDataSize; }
  /// The default loading text while the front end's packages and script come in.
  void Render_WaitingForGlobalPackage() override;
  void Render_WaitingForScript() override;

  static constexpr int kFETDataSize = 323000;

  int m_boGameStarted = 0;
  CSFXManager* m_pxSFXManager = nullptr;   // none until the front end loads a world of its own
  int32_t m_anWaterLoopHandles[2] = {};   // the two water ambience loops; 0 when not running
};
