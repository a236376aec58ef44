#include "game/core/CGameMode_HomeButtonMenu.h"

void CGameMode_HomeButtonMenu::Init() { m_boOpen = 0; }
