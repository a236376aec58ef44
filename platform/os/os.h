// The console OS library as the engine sees it: one header per area.
#pragma once
#include "platform/os/os_time.h"
