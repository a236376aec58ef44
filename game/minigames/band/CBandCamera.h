// The band's camera ("Band Camera"): it keeps its look on the head of the
// character its class names, and while an instrument is played it glides
// along one of that instrument's camera splines, picked at random, taking
// another each time it reaches the end. Between pieces it stands where the
// world placed it.
#pragma once
#include "nodes/CFWorldNodeCamera.h"

class CBandCamera : public CFWorldNodeCamera {
 public:
  /// Last pass: the character looked at, and the place the world gave the camera.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The glide of the frame and the look at the character's head.
  void Update() override;

  /// Where the camera aims: the "head" bone of the character's actor, else the character's own place; 0 without
  /// a character.
  int AimPoint(float* out) const;
  /// A spline of group `group` at random, or null when the group holds none.
  static CFWorldNode* PickSpline(CFWorldNode* group);

  CFWorldNode* m_pxLookAt = nullptr;
  CFWorldNode* m_pxGroup = nullptr;   // the played instrument's spline group the glide is on
  CFWorldNode* m_pxSpline = nullptr;  // the spline of the glide, or null at rest
  float m_fGlide = 0.0f;              // seconds along the spline
  float m_afRest[4] = {0.0f, 0.0f, 0.0f, 1.0f};

 private:
  void glide(CFWorldNode* group, float* from);
};

CFWorldNode* NodeFactory_CBandCamera();
