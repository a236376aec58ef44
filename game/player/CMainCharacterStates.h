// The player's 23 states, held by value in Setup order. Those whose behaviour
// comes with later work are the base state until then.
#pragma once

#include "game/player/CMainCharacterStateAttack.h"
#include "game/player/CMainCharacterStateButtBounce.h"
#include "game/player/CMainCharacterStateDeath.h"
#include "game/player/CMainCharacterStateDrive.h"
#include "game/player/CMainCharacterStateFly.h"
#include "game/player/CMainCharacterStateGiantHit.h"
#include "game/player/CMainCharacterStateGiantSnivvet.h"
#include "game/player/CMainCharacterStateGrab.h"
#include "game/player/CMainCharacterStateHit.h"
#include "game/player/CMainCharacterStateJump.h"
#include "game/player/CMainCharacterStateMove.h"
#include "game/player/CMainCharacterStateOperate.h"
#include "game/player/CMainCharacterStatePuff.h"
#include "game/player/CMainCharacterStateSprint.h"
#include "game/player/CMainCharacterStateShrinkRay.h"
#include "game/player/CMainCharacterStateTeleport.h"
#include "game/player/CMainCharacterStateStall.h"
#include "game/player/CMainCharacterStateStretchArms.h"
#include "game/player/CMainCharacterStateTrip.h"

// Sizes the table in Setup, so it changes together with the members and rows. Too small a count
// does not compile; too large a one does, and the empty rows at the end are silently skipped.
constexpr int MAINCHARACTER_STATE_COUNT = 23;

// States are passed around by address, as in ChangeToState(&p->states.Move), so the struct has to
// stay in place while one of them is in use.
struct CStates {
  CMainCharacterStateMove Move;
  CMainCharacterStateJump Jump;
  CMainCharacterStateButtBounce ButtBounce;
  CMainCharacterStateSprint Sprint;
  CMainCharacterStateFly Fly;
  CMainCharacterStateStall Stall;
  CMainCharacterStateDeath Death;
  CMainCharacterStateDrive Drive;
  CMainCharacterStateOperate Operate;
  CMainCharacterStateGiantSnivvet GiantSnivvet;
  CMainCharacterStateAttack Attack;
  CMainCharacterStateStretchArms StretchArms;
  CMainCharacterStatePuff Puff;
  CMainCharacterStateGiantHit GiantHit;
  CMainCharacterStateHit Hit;
  CMainCharacterStateGrab Grab;
  CMainCharacterStateTrip Trip;
  // Its address also goes to the screen fade as callback data, and that fade can outlast the
  // state's focus, so this object must live until the fade has ended.
  CMainCharacterStateTeleport Teleport;
  // These four are plain base states, told apart by name and address alone.
  CMainCharacterState MiniGame_Ownership;
  CMainCharacterState MiniGame_WakeyShakey;
  CMainCharacterState MiniGame_SneakySneaky;
  CMainCharacterState MiniGame_TrainStopers;
  CMainCharacterStateShrinkRay ShrinkRay;

  /// Names each state and links it into the machine, in the order above.
  void Setup(Util_CStateSystem* system);
};
