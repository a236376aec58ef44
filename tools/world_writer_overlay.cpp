#include "tools/world_writer_overlay.h"

namespace tools {

WorldScriptWriter& writeOverlay(WorldScriptWriter& w, const WorldOverlayRecord& r) {
  w.integer(r.layerGiven).integer(r.layer).classRecord(r.renderState);
  return w.real(r.width).real(r.height).real(r.anchorX).real(r.anchorY).integer(r.clipChildren);
}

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

WorldScriptWriter& writeOverlaySet(WorldScriptWriter& w, const WorldOverlaySetRecord& r) {
  return w.real(r.width).real(r.height).real(r.anchorX).real(r.anchorY).integer(r.clipChildren).integer(r.mode);
}

}  // namespace tools
