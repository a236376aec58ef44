// The empty base that the game's debug-nameable objects share.
#pragma once

class Util_CDebugObject {};
