// Classes that make the clients of their own resource values themselves: each
// instance registers a new client of its own for every resource value of its
// class (a camera actor for an actor value, an animation resource for
// animation data, a string table for a table), never one found among the
// world's, so two instances naming one resource hold two clients. Their
// ancestors' values register as their rows say; unregistering releases each
// client and clears its pointer.
#pragma once

#include "world/CFEntityClass.h"

/// A new shared instance of the class with its defaults, or null when memory is short.
CFEntityClass* fCreateOwnClientEntityClass(const TFEntityClassDescriptor* descriptor);
