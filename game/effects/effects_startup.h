// The effects' start-up: their node factories and the render states they
// share, at game start.
#pragma once

void gInitEffects();
