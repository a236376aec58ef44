// A plant, grass tuft or tree that bends its actor with the wind at its place:
// one shear of the actor's matrix (height times the sway), lagging behind the
// wind by the class's stiffness.
#pragma once
#include <cstdint>

#include "display/view.h"
#include "game/props/CPropBase.h"

constexpr uint32_t FOLIAGE_GROUPS = 0x0002u;          // high half of the member groups
constexpr uint32_t FOLIAGE_IGNORED_GROUPS = 0x0013u;  // high half of the ignored groups
constexpr float FOLIAGE_STIFFNESS_SPREAD = 0.025f;     // each node moves its class's stiffness by up to this share
constexpr float FOLIAGE_LAG = 0.25f;                   // over the stiffness: the sway's step toward the wind

class CPropFoliage : public CPropBase {
 public:
  /// The prop base's, then the foliage collision groups on the body or system.
  void ParseNode(CFMode_World* world) override;
  /// First pass: still, and the class's stiffness moved by one draw.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Once a frame from the render pass: the sway toward the wind and the actor's matrix sheared by it; 0.
  int UserFunction3(void*) override;
  /// The simulated object's, the parent's end of update and the attachment, then the frame's motion.
  void PostUpdate() override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The class's stiffness when it can divide (above 0 and finite), else 0 (logged once per node).
  float Stiffness();

  float motion[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float sway[4] = {0.0f, 0.0f, 0.0f, 1.0f};

 private:
  /// The actor's placement marks cleared so that its pass does not undo the sway.
  void keepSway();
  /// The placement's matrices worked out again from the transform's flags, position, rotation and scale.
  void placeFrom(const CFTransform* t);
  int32_t stiffnessLogged = 0;

 public:
  static constexpr uint32_t kNoPlacement = 0xFFFFFFFFu;
  // What the sway needs of the transform, kept while it stays put: most foliage never moves.
  struct Placement {
    uint32_t flags;  // the transform's rotation and scale flags; kNoPlacement before the first
    float position[4], rotation[4], scale[4];
    float matrix[4][4];         // the transform's matrix
    float inverse[3][4];        // its rotation's inverse, rows 0-2 (lane 3 unread)
    float sheared[3][4];        // rows 0, 2 and 3 of the sheared matrix, which the sway leaves alone
    float unscaled[4][4];       // with a scale: the matrix without it
    float unscaledSheared[3][4];  // and its sheared rows 0, 2 and 3
    int32_t windBin;              // the wind's bin for the position
    TBShearedBoxKept boxKept;     // the box test's rows of the matrix under the last view
  };

 private:
  Placement placement = {kNoPlacement, {}, {}, {}, {}, {}, {}, {}, {}, -1, {}};
};

CFWorldNode* NodeFactory_CPropFoliage();
