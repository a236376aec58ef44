/*
 * Supplies default parameter blocks for four effect and sprite classes and builds script nodes for
 * three of them. Defaults come from class descriptors through defaultsOf; a caller can edit the
 * block and hand it to a node function, which converts it with recordOf and passes the result to
 * effectNode. The sprite point has defaults only.
 */
#include "tools/world_writer_tints.h"

#include "tools/world_writer_classes.h"

namespace tools {

namespace {
WorldNode effectNode(const std::string& name, const char* className, WorldClassRecord entityClass, float x, float y,
                     float z, bool enabled, const float (&scale)[3]) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = std::move(entityClass);
  for (int k = 0; k < 3; ++k) n.record.placement.scale[k] = scale[k];
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}

// The parent's defaults go in first, so the class's own win where both set a field. Both lists are
// applied from the same block start, and only one parent level is visited; a grandparent's values
// would not be.
template <class T>
T defaultsOf(const TFEntityClassDescriptor& d) {
  T out{};
  auto* block = reinterpret_cast<uint8_t*>(&out);
  if (d.parent) fInitValues(block, d.parent->values);
  fInitValues(block, d.values);
  return out;
}

// T is deduced from the argument, so the compiler cannot notice a descriptor that describes
// another block; the caller must pair them.
template <class T>
WorldClassRecord recordOf(const TFEntityClassDescriptor& d, const T& values) {
  return worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
}
}  // namespace

TECRefPointSpriteParameters refPointSpriteDefaults() {
  return defaultsOf<TECRefPointSpriteParameters>(fRefPointSpriteDescriptor);
}
TECTintVolumeEffectParameters tintVolumeDefaults() {
  return defaultsOf<TECTintVolumeEffectParameters>(fTintVolumeEffectDescriptor);
}
TECSphereLightEffectParameters sphereLightDefaults() {
  TECSphereLightEffectParameters d = defaultsOf<TECSphereLightEffectParameters>(fSphereLightEffectDescriptor);
  // Set after defaultsOf, since the mesh names replace whatever the descriptors put there.
  d.tint.frontMesh.nameCrc = SPHERELIGHT_FRONT_MESH;
  d.tint.backMesh.nameCrc = SPHERELIGHT_BACK_MESH;
  return d;
}
TECSpeedStreakAreaEffectParameters speedStreakDefaults() {
  return defaultsOf<TECSpeedStreakAreaEffectParameters>(fSpeedStreakAreaEffectDescriptor);
}

WorldNode tintVolumeNode(const std::string& name, const TECTintVolumeEffectParameters& values, float x, float y,
                         float z) {
  return effectNode(name, "CFxTintVolume", recordOf(fTintVolumeEffectDescriptor, values), x, y, z, true,
                    {1.0f, 1.0f, 1.0f});
}

WorldNode sphereTintVolumeNode(const std::string& name, const TECSphereLightEffectParameters& values, float x, float y,
                               float z, float sx, float sy, float sz) {
  return effectNode(name, "CFxSphereTintVolume", recordOf(fSphereLightEffectDescriptor, values), x, y, z, true,
                    {sx, sy, sz});
}

WorldNode speedStreakNode(const std::string& name, const TECSpeedStreakAreaEffectParameters& values, float x, float y,
                          float z, bool enabled) {
  return effectNode(name, "CFxSpeedStreakArea", recordOf(fSpeedStreakAreaEffectDescriptor, values), x, y, z, enabled,
                    {1.0f, 1.0f, 1.0f});
}

}  // namespace tools
