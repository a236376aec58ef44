// A pause menu for the core's tests: a plain mode whose table entries record
// what the core asked (opened pages, help at level start, queued objectives,
// the countdown's list) in place of the HUD's. It installs its table while it
// lives.
#pragma once
#include "framework/CFMode.h"
#include "game/core/PauseMenuHooks.h"

struct PauseMenuRecorder : CFMode {
  PauseMenuRecorder() : CFMode("PauseMenu"), m_xSaved(g_pauseMenuHooks) {
    g_pauseMenuHooks = TPauseMenuHooks{
        nullptr,
        [](CFMode* m, int page) {
          PauseMenuRecorder* r = of(m);
          if (r->m_boOpen) return 0;
          r->m_boOpen = 1;
          r->m_nPage = page;
          ++r->m_nPagesSetUp;
          return 1;
        },
        [](CFMode* m, int page) { of(m)->m_nPage = page, ++of(m)->m_nPagesSetUp; },
        [](const CFMode* m) { return of(m)->m_boOpen; },
        [](const CFMode* m) { return of(m)->m_nPage; },
        [](const CFMode* m) { return of(m)->m_boQuitting; },
        [](CFMode* m) {
          if (!of(m)->m_boQuestionBusy) return 0;
          of(m)->m_boObjectivesAfter = 1;
          return 1;
        },
        [](CFMode* m) { of(m)->m_boHelpShown = 1; },
        [](const CFMode* m) { return of(m)->m_pxController; },
        [](CFMode* m) { of(m)->m_boOpen = of(m)->m_boQuitting = 0; },
        nullptr,
        nullptr,
        nullptr,
        [](CFMode* m) { ++of(m)->m_nPendingCleared; },
        [](CFMode* m, CFActionListEntry* list) {
          PauseMenuRecorder* r = of(m);
          if (!r->m_boOpen) r->m_boOpen = 1, r->m_nPage = PAUSEPAGE_COUNTDOWN, ++r->m_nPagesSetUp;
          r->m_pxCountdown = list;
        },
        [](CFMode* m, const CFActionListEntry* list) {
          if (of(m)->m_pxCountdown == list) of(m)->m_pxCountdown = nullptr;
        },
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
  }
  ~PauseMenuRecorder() override { g_pauseMenuHooks = m_xSaved; }

  int32_t m_boOpen = 0;
  int32_t m_nPage = 0;
  int32_t m_nPagesSetUp = 0;
  int32_t m_boQuitting = 0;
  int32_t m_boQuestionBusy = 0;     // a question is on screen
  int32_t m_boObjectivesAfter = 0;  // the objectives follow the question
  int32_t m_boHelpShown = 0;        // the help page was opened by the level's start
  int32_t m_nPendingCleared = 0;    // times a world that went dropped its pending screens
  CFController* m_pxController = nullptr;
  CFActionListEntry* m_pxCountdown = nullptr;  // the list the countdown runs when it ends

 private:
  static PauseMenuRecorder* of(const CFMode* m) { return static_cast<PauseMenuRecorder*>(const_cast<CFMode*>(m)); }
  TPauseMenuHooks m_xSaved;
};
