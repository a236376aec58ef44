/*
 * Defines the cutscene hook table, zeroed at static initialisation, so unfilled entries read as
 * null.
 */
#include "game/core/CCutsceneManager.h"

TCutsceneHooks g_cutsceneHooks;
