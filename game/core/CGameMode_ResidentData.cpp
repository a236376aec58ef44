#include "game/core/CGameMode_ResidentData.h"

CGameMode_ResidentData::CGameMode_ResidentData() : CFMode("ResidentData") {
  SetPollFlags(fModeFocusBit(FMODESTACKFOCUS_UPDATE), fModeFocusBit(FMODESTACKFOCUS_UPDATE));
  pollPriority[FMODESTACKFOCUS_UPDATE] = -30;
}
