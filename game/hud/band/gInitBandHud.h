// The band's HUD: its node factories.
#pragma once

void gInitBandHud();
