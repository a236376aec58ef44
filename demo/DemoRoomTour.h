// The demo world's camera tour: a node of the registry ("CDemoRoomTour")
// that gives the world a camera, walks it along +z from the room it lies in,
// logs the rooms that get a view in the world's visibility walk whenever that
// set changes, and the room the camera enters.
#pragma once
#include "world/CFWorldNode.h"

/// The tour's node factory, registered by name ("CDemoRoomTour").
CFWorldNode* NodeFactory_CDemoRoomTour();
