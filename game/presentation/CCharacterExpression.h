// A character's facial expression on its actor: three blend values, the
// twelve mouth shapes it speaks with and how it moves the face (a jaw node for
// the kinds that open a jaw). Least form: the settings its character gives it
// and the updates it has had.
#pragma once
#include <cstdint>

class CFActorResource;
struct _TBActorNodeInstance;

// Expression flags.
constexpr uint32_t CHAREXPRESSION_JAW = 0x10000000u;
constexpr uint32_t CHAREXPRESSION_MOUTHSHAPES = 0x20000000u;
constexpr uint32_t CHAREXPRESSION_BLENDS = 0x40000000u;

class CCharacterExpression {
 public:
  explicit CCharacterExpression(CFActorResource* actor) : actor(actor) {}
  void Update() { ++updates; }

  CFActorResource* actor;
  int32_t values[3] = {};
  int32_t mouthShapes[12] = {};
  uint32_t flags = 0;
  _TBActorNodeInstance* jawNode = nullptr;
  int32_t updates = 0;
};
