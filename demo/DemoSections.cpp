// The showcase sections of the demo mode, in the order they run. Each
// subsystem that can be seen or heard adds one, in a file of its own (text,
// sprites, a lit textured mesh, a movie, music and sounds, input, a save, a
// collision mesh, a skinned figure, a morphed figure, a set, what the camera's
// view meets, the demo world's falling box, its hanging chain, its vehicle, its
// roller ball, its particle fountain, its pool and its rag doll, and decals in
// a world that has a decal system, and, when asked, a row of plotted shapes).
#include "demo/DemoMode.h"

extern const DemoSection demoMovieSection, demoFadeSection, demoMediaSection, demoChimeSection, demoInputSection,
    demoSceneSection, demoTextSection, demoSpritesSection, demoActorSection, demoCollisionSection, demoSkinSection,
    demoActorTreeSection, demoMorphSection, demoSetSection, demoViewProbeSection, demoBoxSection,
    demoChainSection, demoVehicleSection, demoRollerSection, demoFountainSection;
extern const DemoSection demoPoolSection;
extern const DemoSection demoRagdollSection;
extern const DemoSection demoDecalsSection;
extern const DemoSection demoPlotRowSection;

const DemoSection* const demoSections[] = {
    &demoMovieSection, &demoFadeSection,  &demoMediaSection, &demoChimeSection,   &demoInputSection,
    &demoCollisionSection, &demoSceneSection, &demoSkinSection, &demoActorTreeSection, &demoMorphSection,
    &demoTextSection,
    &demoSpritesSection, &demoActorSection, &demoSetSection, &demoViewProbeSection, &demoBoxSection,
    &demoChainSection,
    &demoVehicleSection, &demoRollerSection, &demoFountainSection,
    &demoPoolSection,
    &demoRagdollSection,
    &demoDecalsSection,
    &demoPlotRowSection,
};
const int demoSectionCount = static_cast<int>(sizeof demoSections / sizeof demoSections[0]);
