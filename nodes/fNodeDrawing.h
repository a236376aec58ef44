// What the standard nodes' passes share: the placement of the current camera
// and the choice between a node's render-state block and its own defaults.
#pragma once

#include <cstdint>

#include "world/CFWorldNode.h"

class CFTransform;
class CFWorldNode;
struct _TBPackageIndex;
struct _TBTexture;

/// The current camera's placement: the shared blend transform while it blends; null without a camera.
const CFTransform* fCurrentCameraPlacement();
/// Applies the node's render-state block when it has one; true when the caller sets no defaults of its own
/// (a block was applied or the node keeps the render states).
bool fApplyNodeRenderStates(CFWorldNode* node);
/// The square root by one Newton step from the exponent-halving guess (close, not exact; v >= 0).
float fApproxSqrt(float v);
/// A texture a node names by CRC, from the package that loaded (anywhere without one); null when not found.
_TBTexture* fFindNodeTexture(_TBPackageIndex* package, uint32_t crc);
