#include "tools/world_writer_overlay.h"

namespace tools {

WorldScriptWriter& writeOverlay(WorldScriptWriter& w, const WorldOverlayRecord& r) {
  w.integer(r.layerGiven).integer(r.layer).classRecord(r.renderState);
  return w.real(r.width).real(r.height).real(r.anchorX).real(r.anchorY).integer(r.clipChildren);
}

WorldScriptWriter& writeOverlaySet(WorldScriptWriter& w, const WorldOverlaySetRecord& r) {
  return w.real(r.width).real(r.height).real(r.anchorX).real(r.anchorY).integer(r.clipChildren).integer(r.mode);
}

}  // namespace tools
