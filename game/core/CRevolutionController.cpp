/*
 * Defines the four shared controller objects; Init makes the pointer wanted again.
 */
#include "game/core/CRevolutionController.h"

CRevolutionController CRevolutionController::ms_Controllers[4];

void CRevolutionController::Init() { m_boPointerWanted = 1; }
