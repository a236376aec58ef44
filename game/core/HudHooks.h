// What the game core asks of the HUD's overlay manager and overlays, which the
// HUD builds above it: the HUD fills the table at start-up. An empty entry is skipped,
// so the core runs without a HUD (no manager is made then).
#pragma once

class COverlayManager;
class CFWorldNode;
class CFMode_World;

struct THudHooks {
  COverlayManager* (*create)();                   // the resident-data mode's, made with it
  void (*destroy)(COverlayManager* manager);
  void (*showOverlayByType)(COverlayManager* manager, int variable);
  void (*hideOverlayByType)(COverlayManager* manager, int variable, int instant);
  void (*restoreHud)(COverlayManager* manager, int instant);
  void (*suspendHud)(COverlayManager* manager, int instant);  // undone by restoreHud
  void (*postUpdate)(COverlayManager* manager);   // once a frame, after the frame is drawn
  void (*setAspectRatio)(COverlayManager* manager, int numerator, int denominator);
  void (*clearObjectiveSlots)(COverlayManager* manager);  // a level is loading
  void (*resetHudHidden)(COverlayManager* manager);       // back to the front end: the HUD hidden by nothing
  void (*showObjectiveCounter)(COverlayManager* manager, int kind);  // an objective of the kind was collected
  void (*showProgressCounter)(COverlayManager* manager, int type);   // a counted object of the type was recorded
  /// The info overlay of that variable shows the text for seconds, unless a text of higher priority holds it.
  void (*setInfo)(COverlayManager* manager, int variable, unsigned int text, int priority, float seconds);
  /// The alpha test of an alpha-threshold overlay: compare function (a negative one is kept) and reference. 0
  /// when the node is none.
  int (*setAlphaThreshold)(CFWorldNode* overlay, int compare, int reference);
  /// Every variable set of the manager in a sector of `world` binds its variable again (a level has started).
  void (*refreshWorldSets)(COverlayManager* manager, CFMode_World* world);
};
extern THudHooks g_hudHooks;

inline void gHudShowOverlayByType(COverlayManager* m, int variable) {
  if (m && g_hudHooks.showOverlayByType) g_hudHooks.showOverlayByType(m, variable);
}
inline void gHudHideOverlayByType(COverlayManager* m, int variable, int instant) {
  if (m && g_hudHooks.hideOverlayByType) g_hudHooks.hideOverlayByType(m, variable, instant);
}
inline void gHudRestoreHud(COverlayManager* m, int instant) {
  if (m && g_hudHooks.restoreHud) g_hudHooks.restoreHud(m, instant);
}
inline void gHudSuspendHud(COverlayManager* m, int instant) {
  if (m && g_hudHooks.suspendHud) g_hudHooks.suspendHud(m, instant);
}
inline void gHudPostUpdate(COverlayManager* m) {
  if (m && g_hudHooks.postUpdate) g_hudHooks.postUpdate(m);
}
inline void gHudSetAspectRatio(COverlayManager* m, int numerator, int denominator) {
  if (m && g_hudHooks.setAspectRatio) g_hudHooks.setAspectRatio(m, numerator, denominator);
}
inline void gHudResetHidden(COverlayManager* m) {
  if (m && g_hudHooks.resetHudHidden) g_hudHooks.resetHudHidden(m);
}
inline void gHudClearObjectiveSlots(COverlayManager* m) {
  if (m && g_hudHooks.clearObjectiveSlots) g_hudHooks.clearObjectiveSlots(m);
}
inline void gHudShowObjectiveCounter(COverlayManager* m, int kind) {
  if (m && g_hudHooks.showObjectiveCounter) g_hudHooks.showObjectiveCounter(m, kind);
}
inline void gHudShowProgressCounter(COverlayManager* m, int type) {
  if (m && g_hudHooks.showProgressCounter) g_hudHooks.showProgressCounter(m, type);
}
inline void gHudSetInfo(COverlayManager* m, int variable, unsigned int text, int priority, float seconds) {
  if (m && g_hudHooks.setInfo) g_hudHooks.setInfo(m, variable, text, priority, seconds);
}
inline void gHudRefreshWorldSets(COverlayManager* m, CFMode_World* world) {
  if (m && world && g_hudHooks.refreshWorldSets) g_hudHooks.refreshWorldSets(m, world);
}
/// 0 without a HUD or when the node is no alpha-threshold overlay.
inline int gHudSetAlphaThreshold(CFWorldNode* overlay, int compare, int reference) {
  return overlay && g_hudHooks.setAlphaThreshold ? g_hudHooks.setAlphaThreshold(overlay, compare, reference) : 0;
}
