// A damped spring that eases a value towards a target, independent of the
// frame rate through the power tables (props' bouncing scale, text effects).
#pragma once

class CHomerBouncy {
 public:
  /// Advances the spring by dt sixtieths of a second.
  void Update(float dt);

  float value = 0.0f;
  float target = 0.0f;
  float gain = 0.0f;      // pull towards the target per 60th, 0 to 1
  float maxSpeed = 0.0f;
  float damping = 0.0f;   // fraction of speed kept per 60th, 0 to 1
  float speed = 0.0f;
  float maxValue = 0.0f;
  float minValue = 0.0f;
};
