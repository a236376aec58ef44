#include "actor/actor_view.h"

uint32_t bLineColour = 0xFFFFFFFFu;

int bUpdateViewFromCamera() { return 0; }

void bUpdateAllLights() {}
