// The entity classes of the engine's ready-made players: the first-person
// player, the third-person character player and the roller ball. Each holds
// the tuning its node reads every update and the name of the controller
// node whose controller steers it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTORLIXPLAYER3RDPERSON = 24;
constexpr EFEntityClassId FENTCLASS_VUZUROLLERBALL = 39;
constexpr EFEntityClassId FENTCLASS_DEFAULTORLIXPLAYER1STPERSON = 49;

struct TECDefaultOrlixPlayer1stPersonParameters {
  float turnRate;     // degrees per second at full stick (heading and pitch)
  float moveSpeed;    // along the heading at full stick
  float jumpImpulse;  // upward, applied times 60
  CFActionListEntry* jumpActions;
  CFActionListEntry* landActions;
  TFNodeValue controllerNode;
  int32_t jumpChannel;
};

struct TECDefaultOrlixPlayer3rdPersonParameters {
  uint32_t animation[8];  // the second is idle, the sixth walk, the eighth run
  float turnSmoothing;    // camera-relative: a share per 1/60 s; else turns per second
  float moveSpeed;
  uint8_t cameraRelative;
  TFNodeValue controllerNode;
};

struct TECVuzuRollerBallParameters {
  float pushForce;  // per unit of stick deflection
  TFNodeValue controllerNode;
};

CFEntityClass* EntityClassFactory_DefaultOrlixPlayer1stPerson();
CFEntityClass* EntityClassFactory_DefaultOrlixPlayer3rdPerson();
CFEntityClass* EntityClassFactory_VuzuRollerBall();

inline constexpr TFValueDescriptor fDefaultOrlixPlayer1stPersonValues[] = {
    fValueFloat(offsetof(TECDefaultOrlixPlayer1stPersonParameters, turnRate), 360.0f),
    fValueFloat(offsetof(TECDefaultOrlixPlayer1stPersonParameters, moveSpeed), 100.0f),
    fValueFloat(offsetof(TECDefaultOrlixPlayer1stPersonParameters, jumpImpulse), 500.0f),
    fValueActionList(offsetof(TECDefaultOrlixPlayer1stPersonParameters, jumpActions)),
    fValueActionList(offsetof(TECDefaultOrlixPlayer1stPersonParameters, landActions)),
    fValueNode(offsetof(TECDefaultOrlixPlayer1stPersonParameters, controllerNode)),
    fValueInt(offsetof(TECDefaultOrlixPlayer1stPersonParameters, jumpChannel), 4, 0),
};
inline constexpr TFValueDescriptor fDefaultOrlixPlayer3rdPersonValues[] = {
#define PLAYER3_ANIMATION(i) \
  fValueHex8(offsetof(TECDefaultOrlixPlayer3rdPersonParameters, animation) + (i) * sizeof(uint32_t), 0, FBLEND_KEEP)
    PLAYER3_ANIMATION(0), PLAYER3_ANIMATION(1), PLAYER3_ANIMATION(2), PLAYER3_ANIMATION(3),
    PLAYER3_ANIMATION(4), PLAYER3_ANIMATION(5), PLAYER3_ANIMATION(6), PLAYER3_ANIMATION(7),
#undef PLAYER3_ANIMATION
    fValueFloat(offsetof(TECDefaultOrlixPlayer3rdPersonParameters, turnSmoothing), 0.5f),
    fValueFloat(offsetof(TECDefaultOrlixPlayer3rdPersonParameters, moveSpeed), 100.0f),
    fValueInt(offsetof(TECDefaultOrlixPlayer3rdPersonParameters, cameraRelative), 1, 1, FBLEND_KEEP),
    fValueNode(offsetof(TECDefaultOrlixPlayer3rdPersonParameters, controllerNode)),
};
inline constexpr TFValueDescriptor fVuzuRollerBallValues[] = {
    fValueFloat(offsetof(TECVuzuRollerBallParameters, pushForce), 100.0f),
    fValueNode(offsetof(TECVuzuRollerBallParameters, controllerNode)),
};

inline constexpr TFEntityClassDescriptor fDefaultOrlixPlayer1stPersonDescriptor = fDescribeEntityClass(
    "DefaultOrlixPlayer1stPerson", FENTCLASS_DEFAULTORLIXPLAYER1STPERSON, nullptr, "CFWorldNodePlayer1stPerson",
    0x29AA1C82u, TFValueLayout{fDefaultOrlixPlayer1stPersonValues, 7, sizeof(TECDefaultOrlixPlayer1stPersonParameters)},
    sizeof(TECDefaultOrlixPlayer1stPersonParameters), nullptr, EntityClassFactory_DefaultOrlixPlayer1stPerson);
inline constexpr TFEntityClassDescriptor fDefaultOrlixPlayer3rdPersonDescriptor = fDescribeEntityClass(
    "DefaultOrlixPlayer3rdPerson", FENTCLASS_DEFAULTORLIXPLAYER3RDPERSON, nullptr, "CFWorldNodePlayer3rdPerson",
    0x3EF87664u,
    TFValueLayout{fDefaultOrlixPlayer3rdPersonValues, 12, sizeof(TECDefaultOrlixPlayer3rdPersonParameters)},
    sizeof(TECDefaultOrlixPlayer3rdPersonParameters), nullptr, EntityClassFactory_DefaultOrlixPlayer3rdPerson);
inline constexpr TFEntityClassDescriptor fVuzuRollerBallDescriptor = fDescribeEntityClass(
    "VuzuRollerBall", FENTCLASS_VUZUROLLERBALL, nullptr, "CFWorldNodeRollerBall", 0x02D39272u,
    TFValueLayout{fVuzuRollerBallValues, 2, sizeof(TECVuzuRollerBallParameters)}, sizeof(TECVuzuRollerBallParameters),
    nullptr, EntityClassFactory_VuzuRollerBall);

/// A described class of its own type, so that a node can tell its class from any other.
template <class Self, class Values, const TFEntityClassDescriptor* Descriptor>
class CECPlayerClass : public CECDescribedEntityClass {
 public:
  CECPlayerClass() : CECDescribedEntityClass(Descriptor) {}
  CFEntityClass* ReplicateEntityClass() const override { return Make(false); }
  Values* Get() { return reinterpret_cast<Values*>(Parameters()); }
  /// The values of a class of this kind, or null for any other class (or none).
  static Values* Of(CFEntityClass* c) {
    return c && c->classId == Descriptor->id && static_cast<CECDescribedEntityClass*>(c)->descriptor == Descriptor
               ? reinterpret_cast<Values*>(static_cast<CECDescribedEntityClass*>(c)->Parameters())
               : nullptr;
  }
  /// A new instance with its block after it: bare, or shared with every value at its default.
  static CFEntityClass* Make(bool shared) {
    static_assert(sizeof(Self) == sizeof(CECDescribedEntityClass), "the parameter block follows the class");
    void* memory = bkMalloc(sizeof(Self) + sizeof(Values), 0x100D);
    if (!memory) return nullptr;
    Self* instance = new (memory) Self();
    std::memset(instance->Parameters(), 0, sizeof(Values));
    if (shared) {
      instance->flags |= FENTCLASS_SHARED;
      instance->InitEntityClass();
    }
    return instance;
  }
};

class CECDefaultOrlixPlayer1stPerson
    : public CECPlayerClass<CECDefaultOrlixPlayer1stPerson, TECDefaultOrlixPlayer1stPersonParameters,
                            &fDefaultOrlixPlayer1stPersonDescriptor> {};
class CECDefaultOrlixPlayer3rdPerson
    : public CECPlayerClass<CECDefaultOrlixPlayer3rdPerson, TECDefaultOrlixPlayer3rdPersonParameters,
                            &fDefaultOrlixPlayer3rdPersonDescriptor> {};
class CECVuzuRollerBall
    : public CECPlayerClass<CECVuzuRollerBall, TECVuzuRollerBallParameters, &fVuzuRollerBallDescriptor> {};
