// The effects' start-up: their node factories, the render states they share,
// the hooks through which the core reaches the wind and the sky domes, and the
// demo's plotting hook.
#pragma once

void gInitEffects();
