/*
 * Creates the small overlay classes from their descriptors and adds the two pieces of code their
 * values need: a checked view of the pulse parameters, and the help set's starting texture names,
 * which its descriptor reaches through its hooks.
 */
#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"

CFEntityClass* EntityClassFactory_AlphaThresholdTextureOverlay() {
  return fCreateEntityClass(&fAlphaThresholdTextureOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_AnimatedTextureOverlay() {
  return fCreateEntityClass(&fAnimatedTextureOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_ParticleEmitterOverlay() {
  return fCreateEntityClass(&fParticleEmitterOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_HotOrColdManager() { return fCreateEntityClass(&fHotOrColdManagerDescriptor); }
CFEntityClass* EntityClassFactory_PulsingOverlay() { return fCreateEntityClass(&fPulsingOverlayDescriptor); }
CFEntityClass* EntityClassFactory_PulsingStringOverlay() {
  return fCreateEntityClass(&fPulsingStringOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_InfoTextOverlay() { return fCreateEntityClass(&fInfoTextOverlayDescriptor); }
CFEntityClass* EntityClassFactory_OverlayPagingText() { return fCreateEntityClass(&fOverlayPagingTextDescriptor); }
CFEntityClass* EntityClassFactory_RevolutionControlHelpOverlaySet() {
  return fCreateEntityClass(&fRevolutionControlHelpOverlaySetDescriptor);
}

// Neither pulsing class is the other's parent, so both ids are compared; one cast fits both
// because they share the same struct and value rows.
TECPulsingOverlayParameters* fPulsingOverlaySettings(CFEntityClass* instance) {
  if (!instance || (instance->classId != FENTCLASS_PULSINGOVERLAY && instance->classId != FENTCLASS_PULSINGSTRINGOVERLAY))
    return nullptr;
  return reinterpret_cast<TECPulsingOverlayParameters*>(static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}

// Only the names are written here; the two deploy values have their default of 4 in the value
// rows. The instance is not used.
void fInitRevolutionControlHelpOverlaySet(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECRevolutionControlHelpOverlaySetParameters*>(parameters);
  p->first.nameCrc = FCONTROLHELPSET_FIRSTTEXTURE;
  p->second.nameCrc = FCONTROLHELPSET_SECONDTEXTURE;
}
