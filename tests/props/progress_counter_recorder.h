// Counts the HUD counters that objects show, by progress type (the last slot: a type out of range), through the
// HUD's hooks over a stand-in overlay manager; both are put back when it goes, whatever ended the test.
#pragma once
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"

struct ProgressCounterRecorder {
  static inline int shown[NOOF_PICKUPTYPES + 1];
  ProgressCounterRecorder() {
    for (int& n : shown) n = 0;
    g_hudHooks.showProgressCounter = [](COverlayManager*, int type) {
      ++shown[type >= 0 && type < NOOF_PICKUPTYPES ? type : NOOF_PICKUPTYPES];
    };
    g_globalData.m_pxOverlayManager = reinterpret_cast<COverlayManager*>(&overlays);  // only passed through
  }
  ~ProgressCounterRecorder() {
    g_globalData.m_pxOverlayManager = savedManager;
    g_hudHooks = savedHooks;
  }
  ProgressCounterRecorder(const ProgressCounterRecorder&) = delete;
  ProgressCounterRecorder& operator=(const ProgressCounterRecorder&) = delete;

 private:
  THudHooks savedHooks = g_hudHooks;
  COverlayManager* savedManager = g_globalData.m_pxOverlayManager;
  int overlays = 0;
};
