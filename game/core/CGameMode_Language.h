// The language chooser of a many-language edition: a world of seven flags,
// the chosen one pulsing, moved left and right with wrap-around and chosen
// with the accept button, after which the screen fades out, the language is
// set and the legal screens follow. This edition never pushes it: its
// language comes from the console.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_WorldBase.h"
#include "kernel/resource.h"

class CFWorldNode;
class CFWorldNodeOverlay;

class CGameMode_Language : public CGameMode_WorldBase {
 public:
  static constexpr int kFlags = 7;
  /// The flags' overlays, in selection order: UK, FR, GER, SP, IT, SWE, DUT.
  static const char* const kFlagNames[kFlags];
  /// The language each flag stands for.
  static const EBLanguageID kFlagLanguages[kFlags];

  enum : int32_t { STATE_FADINGIN = 0, STATE_CHOOSING = 1, STATE_FADINGOUT = 2 };

  CGameMode_Language();

  /// The flag of a console language; UK for a language without one.
  static int SelectionFor(EBLanguageID language);

  void GainedFocus(TFModeStackFocusFlags) override {}
  void LostFocus(TFModeStackFocusFlags) override {}
  /// While choosing: channel 0 moves the selection (right for a positive value), channel 2 chooses.
  void Input(int input) override;
  void PreRender() override {}
  /// At the last pass: the controller node and the flags, the console language's flag pulsing, the fade-in.
  void PostLoadFixup(int pass, int sector) override;
  /// The overlays in 1:1 and the legal-screens-passed mark.
  void GlobalPackageLoaded() override;
  /// The mark cleared and the legal screens pushed (once, at the first stage).
  void PreShutdown(int stage) override;
  /// The world's update, then the fade-in's end starts the choice and the fade-out's end sets the language.
  void Update_Main() override;

  CFWorldNode* m_pxControllerNode = nullptr;
  CFWorldNodeOverlay* m_apxFlags[kFlags] = {};
  int32_t m_nSelection = 0;
  int32_t m_nState = STATE_FADINGIN;

 private:
  void select(int selection);
};
