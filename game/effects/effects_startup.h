// The effects' start-up: their node factories, the render states they share,
// and the hooks through which the core reaches the wind and the sky domes.
#pragma once

void gInitEffects();
