// The console OS library as the engine sees it: one header per area.
#pragma once
#include "platform/os/os_calendar.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_system.h"
#include "platform/os/os_time.h"
