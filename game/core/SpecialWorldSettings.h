// The settings the game's special worlds read from their global sector's
// class: what every transition world between two levels shares, the
// showcase transition's controller, and the credits world's nodes, string
// table and speech group. The classes themselves, with their rows, are in
// game/entityclasses/sectors.
#pragma once
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_TRANSITIONSECTOR = 141;
constexpr EFEntityClassId FENTCLASS_SHOWCASETRANSITIONSECTOR = 378;
constexpr EFEntityClassId FENTCLASS_CREDITSWORLDSECTOR = 232;
constexpr EFEntityClassId FENTCLASS_L7TRANSITIONSECTOR = 82;
constexpr EFEntityClassId FENTCLASS_L4TRANSITIONSECTOR = 119;
constexpr EFEntityClassId FENTCLASS_L3TRANSITIONSECTOR = 63;
constexpr EFEntityClassId FENTCLASS_L8TRANSITIONSECTOR = 127;

struct TECTransitionSectorParameters {
  uint8_t loadSpeechGroup;   // the story transitions load speechGroup while they run
  int32_t speechGroup;       // EQMVSpeechGroup of the transition's line
  TFResourceValue localStringTable;
  TFResourceValue speechStringTable;  // handed to the speech manager with speechGroup
  TFNodeValue localisedNode;          // hidden when the game runs in English
};

struct TECShowcaseTransitionSectorParameters {
  TECTransitionSectorParameters transition;
  TFNodeValue controllerNode;  // its controller's first two channels, held together, continue
  TFNodeValue reservedNode;    // resolved; nothing reads it
};

// The story transitions' own parts, after the shared one: the line they play, the controller whose first
// channel confirms continuing, the prompt hidden until then, and the nodes and values of their display.
struct TECL7TransitionSectorParameters {
  TECTransitionSectorParameters transition;
  uint32_t reservedCrc;       // kept; nothing reads it
  uint32_t conversationLine;  // the speech line played as a one-line conversation
  TFNodeValue panelNodes[3];  // overlays revealed in turn
  float panelTimes[3];        // seconds after the line starts
  TFNodeValue controllerNode;
  TFNodeValue continueNode;
  TFNodeValue panelExtraNodes[3];  // shown with their panel
};
struct TECL4TransitionSectorParameters {
  TECTransitionSectorParameters transition;
  uint32_t reservedCrc;
  uint32_t conversationLine;
  TFNodeValue panelNodes[2];  // pop in as the bar passes their percent
  TFNodeValue controllerNode;
  TFNodeValue continueNode;
  TFNodeValue progressBarNode;  // a texture overlay that fills
  uint8_t barReversed;          // the bar shows the lower part of its texture
  float barTime;                // seconds to fill; 0 fills it at once
  float panelPercents[2];
};
struct TECL3TransitionSectorParameters {
  TECTransitionSectorParameters transition;
  uint32_t reservedCrc;
  uint32_t conversationLine;
  TFNodeValue controllerNode;
  TFNodeValue continueNode;
  TFNodeValue counter1Node;
  uint8_t counter1Start;
  TFNodeValue counter2Node;
  uint8_t counter2Start;
  float countdownTime;     // seconds over which both counts run down
  TFNodeValue reservedNode;  // resolved; nothing reads it
};
struct TECL8TransitionSectorParameters {
  TECTransitionSectorParameters transition;
  uint32_t reservedCrc;
  uint32_t conversationLine;
  TFNodeValue controllerNode;
  TFNodeValue continueNode;
  TFNodeValue transitionCameraNode;  // the scene is seen through its camera
};

struct TECCreditsWorldSectorParameters {
  TFNodeValue focusNode;
  TFNodeValue creditsOverlayNode;  // the scrolling credits
  TFNodeValue endHideNode;         // hidden when the end cutscene starts
  TFNodeValue endCutsceneNode;     // played when the credits have run to their end
  TFNodeValue startRoom;
  TFResourceValue speechStringTable;
  int32_t speechGroup;             // loaded while the credits world runs
  TFNodeValue characterLightNode;
  TFNodeValue lightingRigNode;
};

/// The shared transition settings of a class of id 141 or derived from it, else null: a world checks the class
/// before it reads it, whatever its script put on the global sector.
inline TECTransitionSectorParameters* fTransitionSectorSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_TRANSITIONSECTOR && !c->HasParentClass(FENTCLASS_TRANSITIONSECTOR)))
    return nullptr;
  return reinterpret_cast<TECTransitionSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
/// The showcase transition's settings of a class of id 378, else null.
inline TECShowcaseTransitionSectorParameters* fShowcaseTransitionSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_SHOWCASETRANSITIONSECTOR) return nullptr;
  return reinterpret_cast<TECShowcaseTransitionSectorParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
/// The credits world's settings of a class of id 232, else null.
inline TECCreditsWorldSectorParameters* fCreditsWorldSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_CREDITSWORLDSECTOR) return nullptr;
  return reinterpret_cast<TECCreditsWorldSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
/// The story transitions' settings of a class of exactly that id, else null.
inline TECL7TransitionSectorParameters* fL7TransitionSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_L7TRANSITIONSECTOR) return nullptr;
  return reinterpret_cast<TECL7TransitionSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
inline TECL4TransitionSectorParameters* fL4TransitionSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_L4TRANSITIONSECTOR) return nullptr;
  return reinterpret_cast<TECL4TransitionSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
inline TECL3TransitionSectorParameters* fL3TransitionSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_L3TRANSITIONSECTOR) return nullptr;
  return reinterpret_cast<TECL3TransitionSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
inline TECL8TransitionSectorParameters* fL8TransitionSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_L8TRANSITIONSECTOR) return nullptr;
  return reinterpret_cast<TECL8TransitionSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
