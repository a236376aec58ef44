/*
 * Creates the tint volume, sphere light and speed streak classes, completes new sphere blocks
 * through a hook and gives checked access to the values.
 */
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"

float CECSphereLightEffect::guideSphere = 0.0f;

CFEntityClass* EntityClassFactory_TintVolumeEffect() { return fCreateEntityClass(&fTintVolumeEffectDescriptor); }
CFEntityClass* EntityClassFactory_SphereLightEffect() { return fCreateEntityClass(&fSphereLightEffectDescriptor); }
CFEntityClass* EntityClassFactory_SpeedStreakAreaEffect() {
  return fCreateEntityClass(&fSpeedStreakAreaEffectDescriptor);
}

void fInitSphereLightEffectClass(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECSphereLightEffectParameters*>(parameters);
  // The rows inherited from the tint volume carry no mesh names, so the sphere's pair is written
  // into its block here.
  p->tint.frontMesh.nameCrc = SPHERELIGHT_FRONT_MESH;
  p->tint.backMesh.nameCrc = SPHERELIGHT_BACK_MESH;
  static bool init_guideSphere = false;
  if (!init_guideSphere) {
    init_guideSphere = true;
    CECSphereLightEffect::guideSphere = 500.0f;
  }
}

TECTintVolumeEffectParameters* fTintVolumeEffectParameters(CFEntityClass* c) {
  // Both ids are accepted because a sphere block begins with its tint member, so the same pointer
  // fits either struct. Moving that member would break this cast.
  if (!c || (c->classId != FENTCLASS_TINTVOLUMEEFFECT && c->classId != FENTCLASS_SPHERELIGHTEFFECT)) return nullptr;
  return reinterpret_cast<TECTintVolumeEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

TECSpeedStreakAreaEffectParameters* fSpeedStreakAreaEffectParameters(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_SPEEDSTREAKAREAEFFECT) return nullptr;
  return reinterpret_cast<TECSpeedStreakAreaEffectParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
