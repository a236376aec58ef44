/*
 * Each factory returns a new shared class instance with default values, or null when memory runs
 * out.
 */
#include "simulation/nodes/CECPlayerClasses.h"

CFEntityClass* EntityClassFactory_DefaultOrlixPlayer1stPerson() { return CECDefaultOrlixPlayer1stPerson::Make(true); }
CFEntityClass* EntityClassFactory_DefaultOrlixPlayer3rdPerson() { return CECDefaultOrlixPlayer3rdPerson::Make(true); }
CFEntityClass* EntityClassFactory_VuzuRollerBall() { return CECVuzuRollerBall::Make(true); }
