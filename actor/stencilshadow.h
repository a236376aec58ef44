// Stencil shadows without a stencil buffer: between begin and end every actor
// drawn is a closed shadow-volume model whose faces add and subtract a step
// in the frame buffer's destination alpha; the end turns the counts into a
// mask and moves the masked pixels of the screen toward the shadow colour.
#pragma once

#include "platform/gx/gx.h"

struct _TBMesh;
struct _TBActorInstance;
struct _TBActorNodeInstance;

/// 1 counts faces that lie behind the scene (depth-fail), 0 those in front of it (depth-pass).
extern int bUseZFailShadowVolumes;
/// The colour shadowed pixels move toward (black).
extern GXColor bStencilShadowGxCol;

/// Switches the mode on; drawn actors become shadow volumes between begin and end.
void baEnableStencilShadows();
void baDisableStencilShadows();
/// While the mode is on: every pixel's count starts at 127 and the volume render states are pushed and locked.
void baBeginStencilShadow();
/// While the mode is on: the counts become a mask and the masked pixels darken by intensity (0-128, hardware
/// alpha units: 0 none, 128 the strongest). The second argument plays no part.
void baEndStencilShadow(int intensity, unsigned int second);

void bBeginStencilShadow();
void bEndStencilShadow(int intensity);
/// A mesh as a shadow volume: back faces and front faces drawn with steps of 4 in opposite directions.
void bDrawStencilShadows_Mesh(_TBMesh* mesh, _TBActorInstance* instance, _TBActorNodeInstance* node);
