// The band game's start-up: its node factories and the frame its mode runs.
#pragma once

void gInitBand();
