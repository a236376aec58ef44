// The pause menu's animated backdrop: after its own box, two full-screen
// bands of one scrolling texture, their corners waving, tinted with the
// class's two colours and faded in with the pause panel; then the menu's
// screen wobble on top (not on the countdown, which keeps the level clear).
#pragma once

#include "display/renderstate.h"
#include "nodes/CFWorldNodeTextureBoxOverlay.h"

struct TECPauseMenuTextureBoxParameters;

class COverlayPauseMenuTextureBox : public CFWorldNodeTextureBoxOverlay {
 public:
  static constexpr float PAUSE_MENU_TEXTURE_BOX_AMP = 15.0f;              // wave height, and the overhang
  static constexpr float PAUSE_MENU_TEXTURE_BOX_FREQUENCY_TIME = 2.5f;    // radians per second
  static constexpr float PAUSE_MENU_TEXTURE_BOX_FREQUENCY_LAYER = 2.0f;   // phase between the bands
  static constexpr float PAUSE_MENU_TEXTURE_BOX_FREQUENCY_CORNER = 2.5f;  // phase between the corners

  /// Restarts the shared clock and scroll and refills the shared render states.
  COverlayPauseMenuTextureBox();
  ~COverlayPauseMenuTextureBox() override = default;
  void Render() override;

  /// The class's parameters, or null for a node without the backdrop's class.
  TECPauseMenuTextureBoxParameters* Settings() const;
  /// Band `layer`'s four strip vertices (top left, top right, bottom left, bottom right) for the shared clock,
  /// the view's half size and the panel fade (0 to 1).
  static void PlotBand(const TECPauseMenuTextureBoxParameters& p, int layer, float halfWidth, float halfHeight,
                       float panelFade, _TBPrimVertex out[4]);

  static float ms_fTime;  // drives the wave, seconds
  static float ms_fU;     // the scroll, 0 to 1
  static TBRenderStateBlock ms_xRenderStateBlock;
};

CFWorldNode* NodeFactory_COverlayPauseMenuTextureBox();
