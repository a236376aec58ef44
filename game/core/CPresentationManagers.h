// The resident mode's long-lived services: cutscenes, speech, conversations,
// the screen wobble, the bloom and the menus' load-and-save manager, each in
// its own file.
#pragma once
#include <cstdint>

#include "game/core/CBloomEffect.h"
#include "game/core/CConversationManager.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CSpeechManager.h"
#include "game/core/CWibbleEffect.h"

