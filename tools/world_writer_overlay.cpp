/*
 * Writes the values of screen overlays and overlay sets. The string, texture, texture box and mesh
 * writers each start with writeOverlay, which puts down the shared layer, render state, size and
 * anchor, and then append their own values. Values carry no labels, so the order of the calls is
 * the format.
 */
#include "tools/world_writer_overlay.h"

namespace tools {

WorldScriptWriter& writeOverlay(WorldScriptWriter& w, const WorldOverlayRecord& r) {
  w.integer(r.layerGiven).integer(r.layer).classRecord(r.renderState);
  return w.real(r.width).real(r.height).real(r.anchorX).real(r.anchorY).integer(r.clipChildren);
}

// The overlay's shared values must come first. The shadow colour is written last, apart from the
// drop-shadow flag and offset.
WorldScriptWriter& writeStringOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                      const WorldStringOverlayRecord& r) {
  writeOverlay(w, overlay);
  for (int32_t c : r.colour) w.integer(c);
  w.integer(r.blendMode).integer(r.horizontalAlign).integer(r.verticalAlign);
  w.integer(r.wordWrap).integer(r.keepCapacity).integer(r.dropShadow).real(r.lineSpacing).integer(r.capacity);
  w.real(r.shadowOffset).real(r.scaleX).real(r.scaleY).real(r.characterSpacing);
  w.token(r.font).integer(r.fontDeploy).token(r.stringTable).integer(r.stringTableDeploy).token(r.stringId);
  for (int32_t c : r.shadowColour) w.integer(c);
  return w;
}

WorldScriptWriter& writeTextureOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                       const WorldTextureOverlayRecord& r) {
  writeOverlay(w, overlay).token(r.texture).integer(r.deploy);
  for (int32_t c : r.colour) w.integer(c);
  // Texture coordinates go in pairs by axis, left and right before top and bottom, not as corner
  // points.
  return w.integer(r.blendMode).real(r.uLeft).real(r.uRight).real(r.vTop).real(r.vBottom);
}

WorldScriptWriter& writeTextureBoxOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                          const WorldTextureBoxOverlayRecord& r) {
  writeOverlay(w, overlay).token(r.texture).integer(r.deploy);
  for (int32_t c : r.colour) w.integer(c);
  return w.integer(r.blendMode).real(r.borderSize).real(r.borderUV);
}

WorldScriptWriter& writeMeshOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                    const WorldMeshOverlayRecord& r) {
  writeOverlay(w, overlay).integer(r.hasActor);
  // Without an actor, only the flag and the two camera values are written. A still actor with two
  // levels writes the flag, 0, 2, the deploy value, two mesh and distance pairs, then the camera
  // values.
  if (r.hasActor) {
    w.integer(r.animated);
    if (r.animated) w.integer(r.animationTree).hex8(r.defaultAnimation);
    // A given level count replaces the list's size in the output, but the loop still writes every
    // level.
    w.integer(r.levelCount.value_or(static_cast<int32_t>(r.levels.size()))).integer(r.deploy);
    for (const WorldMeshOverlayLevel& l : r.levels) w.token(l.mesh).real(l.distance);
  }
  return w.real(r.fieldOfView).real(r.cameraDistance);
}

// A set doesn't use writeOverlay: it has no layer or render state, and ends with its mode.
WorldScriptWriter& writeOverlaySet(WorldScriptWriter& w, const WorldOverlaySetRecord& r) {
  return w.real(r.width).real(r.height).real(r.anchorX).real(r.anchorY).integer(r.clipChildren).integer(r.mode);
}

}  // namespace tools
