// The kernel's bounds-checked big-endian reader over untrusted bytes. It lives
// in the host layer, whose movie player reads its container below the kernel.
#pragma once
#include "platform/host/bereader.h"
