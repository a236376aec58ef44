/*
 * Fills, in one call, the tables and pointers through which effect code is reached from elsewhere.
 * Most of the work pairs a class name with the function that makes a node of that class. The rest
 * stores function pointers in globals, runs the installers that several effects have, and sets up
 * one static render state block. No effect node is made here; the factories are handed over as
 * pointers and run when some other code calls them.
 */
#include "game/effects/effects_startup.h"

#include "game/core/CGameManagers.h"
#include "game/core/LevelParseClasses.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CChainEffect.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/effects/CDecalSystemVeryAdvanced.h"
#include "game/effects/CCloudParticleEffect.h"
#include "game/effects/CCoverAreaEffect.h"
#include "game/effects/CFxAsteroidsShield.h"
#include "game/effects/CFxDangerousParticle.h"
#include "game/effects/CFxSplineParticleSystem.h"
#include "game/effects/CQLDefaultActorParticleSystem.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "game/effects/CDecalSystemBase.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/effects/CFallingLeaves.h"
#include "game/effects/CFxDrip.h"
#include "game/effects/CFxElectric.h"
#include "game/effects/CFxLightShaft.h"
#include "game/effects/CFxExplosion.h"
#include "game/effects/CFxGloopStream.h"
#include "game/effects/CFxParticleArea.h"
#include "game/effects/CFxPlume.h"
#include "game/effects/CGlowEffect.h"
#include "game/effects/CFxHalftone.h"
#include "game/effects/CFxHalo.h"
#include "game/effects/CFxLazer.h"
#include "game/effects/CFxShockwave.h"
#include "game/effects/CFxOldFilm.h"
#include "game/effects/CFxSpeedStreakArea.h"
#include "game/effects/CFxStarField.h"
#include "game/effects/CFxTintVolume.h"
#include "game/effects/CFxTargetPoint.h"
#include "game/effects/CFlashEffect.h"
#include "game/effects/CTeleportEffect.h"
#include "game/effects/CFireEffect.h"
#include "game/effects/CSwipeEffect.h"
#include "game/effects/CFxTwister.h"
#include "game/effects/CScreenBlur.h"
#include "game/effects/CSpriteManager.h"
#include "game/effects/CSuperNovaEffect.h"
#include "game/effects/CFxWindCone.h"
#include "game/effects/CHeatHazeParticleEffect.h"
#include "game/effects/CTextEffect.h"
#include "game/effects/CLeafManager.h"
#include "game/effects/CFxScorch.h"
#include "game/effects/CFxHotRodSmoke.h"
#include "game/effects/CFxProjectileTrail.h"
#include "game/effects/CFxSkidMarks.h"
#include "game/effects/CFxSplineTube.h"
#include "game/effects/CPropFoliage.h"
#include "game/effects/PropSkyDome.h"
#include "game/effects/gDemoPlotRow.h"
#include "game/effects/CWindManager.h"
#include "game/enemies/CPropTetheredEnemy.h"

// Runs straight through with no arguments, no result and no check on the calls it makes. A new
// effect class needs both its header above and a line here, or its name leads to no factory from
// this function.
void gInitEffects() {
  // The string is the key and the second argument the function, and nothing ties the two together
  // at compile time. A misspelt string still builds, and the factory then sits under the wrong
  // name. Renaming a class in code leaves its string as it was, so data that uses the old name
  // keeps working until the string changes too.
  gSetNodeFactory("CEffectPoolManager", NodeFactory_CEffectPoolManager);
  gSetNodeFactory("CFxExplosion", NodeFactory_CFxExplosion);
  gSetNodeFactory("CFallingLeaves", NodeFactory_CFallingLeaves);
  gSetNodeFactory("CFxWindCone", NodeFactory_CFxWindCone);
  gSetNodeFactory("CFxDrip", NodeFactory_CFxDrip);
  gSetNodeFactory("CFxLightShaft", NodeFactory_CFxLightShaft);
  gSetNodeFactory("CChainEffect", NodeFactory_CChainEffect);
  // A function pointer among the registrations, not a factory. Code that calls through the global
  // needs only the pointer's declaration and not the chain effect's header.
  g_chainEffectTautQuery = gChainEffectTaut;
  gSetNodeFactory("CScreenBlur", NodeFactory_CScreenBlur);
  gSetNodeFactory("CFxPlume", NodeFactory_CFxPlume);
  gSetNodeFactory("CFxGloopStream", NodeFactory_CFxGloopStream);
  // No included header carries this class's name, so its factory is declared in one that belongs
  // to another class. The same goes for several names below, such as CFxJacobsLadder and
  // CFxTargetPointList; removing an include that seems to serve a single class can therefore break
  // more than one line.
  gSetNodeFactory("CFxGooSurface", NodeFactory_CFxGooSurface);
  gSetNodeFactory("CFxParticleArea", NodeFactory_CFxParticleArea);
  gSetNodeFactory("CGlowEffect", NodeFactory_CGlowEffect);
  gSetNodeFactory("CHeatHazeParticleEffect", NodeFactory_CHeatHazeParticleEffect);
  gSetNodeFactory("CFxHalftone", NodeFactory_CFxHalftone);
  gSetNodeFactory("CFxOldFilm", NodeFactory_CFxOldFilm);
  gSetNodeFactory("CFxStarField", NodeFactory_CFxStarField);
  gSetNodeFactory("CFxHalo", NodeFactory_CFxHalo);
  gSetNodeFactory("CFxLazer", NodeFactory_CFxLazer);
  gSetNodeFactory("CFxShockwave", NodeFactory_CFxShockwave);
  gSetNodeFactory("CFxElectric", NodeFactory_CFxElectric);
  gSetNodeFactory("CFxJacobsLadder", NodeFactory_CFxJacobsLadder);
  gSetNodeFactory("CRefPointElectricConductor", NodeFactory_CRefPointElectricConductor);
  gSetNodeFactory("CSuperNovaEffect", NodeFactory_CSuperNovaEffect);
  gSetNodeFactory("CFxScorch", NodeFactory_CFxScorch);
  gSetNodeFactory("CFxProjectileTrail", NodeFactory_CFxProjectileTrail);
  gSetNodeFactory("CFxSkidMarks", NodeFactory_CFxSkidMarks);
  gSetNodeFactory("CFxHotRodSmoke", NodeFactory_CFxHotRodSmoke);
  gSetNodeFactory("CFxSplineTube", NodeFactory_CFxSplineTube);
  gSetNodeFactory("CTextEffect", NodeFactory_CTextEffect);
  gSetNodeFactory("CSpriteManager", NodeFactory_CSpriteManager);
  gSetNodeFactory("CFxTintVolume", NodeFactory_CFxTintVolume);
  gSetNodeFactory("CFxSphereTintVolume", NodeFactory_CFxSphereTintVolume);
  gSetNodeFactory("CFxSpeedStreakArea", NodeFactory_CFxSpeedStreakArea);
  gSetNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
  gSetNodeFactory("CDecalSystemVeryAdvanced", NodeFactory_CDecalSystemVeryAdvanced);
  gSetNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
  gSetNodeFactory("CQLDefaultActorParticleSystem", NodeFactory_CQLDefaultActorParticleSystem);
  gSetNodeFactory("CCoverAreaSpriteEffect", NodeFactory_CCoverAreaSpriteEffect);
  gSetNodeFactory("CCoverAreaActorEffect", NodeFactory_CCoverAreaActorEffect);
  gSetNodeFactory("CFxDangerousParticle", NodeFactory_CFxDangerousParticle);
  gSetNodeFactory("CCloudParticleEffect", NodeFactory_CCloudParticleEffect);
  gSetNodeFactory("CFxAsteroidsShield", NodeFactory_CFxAsteroidsShield);
  gSetNodeFactory("CFxSplineParticleSystem", NodeFactory_CFxSplineParticleSystem);
  // The base decal system goes into a field of the level parser's table and gets no name here,
  // unlike the two advanced systems registered by name above. Code that wants the plain one has to
  // go through that field.
  g_levelParseFactories.plainDecalSystem = NodeFactory_CDecalSystemBase;
  gSetNodeFactory("CPropFoliage", NodeFactory_CPropFoliage);
  gSetNodeFactory("CPropSkyDome", NodeFactory_CPropSkyDome);
  gSetNodeFactory("CLightningSkyEffect", NodeFactory_CLightningSkyEffect);
  gSetNodeFactory("CFxTargetPoint", NodeFactory_CFxTargetPoint);
  gSetNodeFactory("CFxTargetPointList", NodeFactory_CFxTargetPointList);
  gSetNodeFactory("CFlashEffect", NodeFactory_CFlashEffect);
  gSetNodeFactory("CTeleportEffect", NodeFactory_CTeleportEffect);
  gSetNodeFactory("CFireEffect", NodeFactory_CFireEffect);
  gSetNodeFactory("CSwipeEffect", NodeFactory_CSwipeEffect);
  gSetNodeFactory("CFxTwister", NodeFactory_CFxTwister);
  // The braces fill the structure by position, start function first and shutdown function second,
  // so the order must follow the fields of TTwisterHooks. Only the addresses are stored; neither
  // function runs here.
  g_twisterHooks = TTwisterHooks{CFxTwister::GlobalInitAtGameStart, CFxTwister::GlobalShutdownAtGameEnd};
  // The calls from here on act once for a whole class or system, not once for each node made.
  gInstallSkyDomeBatch();
  gInstallHalftoneBatch();
  gInstallHaloBatch();
  gInstallTintVolumeBatch();
  // A static member, so the block can be set up while no explosion exists.
  CFxExplosion::InitRenderStateBlock();
  // The wind and leaf managers have headers above but no factory registered by name here; their
  // installers are what this function does for them.
  gInstallWindManagerHooks();
  gInstallLeafManagerHooks();
  gInstallElectricConductorHooks();
  // Stores one function pointer in the demo's hooks; the shapes are plotted only when the demo
  // calls it.
  gLendDemoPlotRow();
}
