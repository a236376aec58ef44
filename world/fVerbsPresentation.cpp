// Engine verbs on presentation and the world's structure: sounds and the
// reverb, the camera's wobble, portals, sectors and rooms, and pushing and
// closing whole world modes.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "actor/stencilshadow.h"
#include "framework/CFCameraContext.h"
#include "framework/CFDataResource.h"
#include "framework/CFModeStack.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSoundResource.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "sound/reverb.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/fAnimationEvents.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFactories.h"

namespace {
// Runs script actions against whatever mode and world are current when the action fires. A verb
// casts the generic record to its own class, reads its typed parameters and returns 1 even when it
// finds nothing to act on; only the two Ff queries use the result as an answer, 1 or 0. Objects
// are looked up afresh on each call through the mode stack, the current world or the stream
// handler. Stencil shadows need their enabling verb before their disabling one, and CFWorldVerb
// holds a resource client from its register call to its unregister call.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  // The cast is not checked at run time, so Verb must be the class the record was really made as.
  // The result is a reference into the record, not a copy.
  return static_cast<Verb*>(parms)->parameters;
}

// Gives null when there is no mode stack, no current mode or no sound context in that mode, so
// callers test it before use.
CFSoundContext* currentSoundContext() {
  CFMode* mode = feModeStack ? feModeStack->CurrentMode() : nullptr;
  return mode ? mode->soundContext : nullptr;
}

// Serves both the generic verb and variant A, whose parameters share this one type.
void enableReverb(const TFVerbReverb& p) {
  TBGlobalReverbSetting setting{static_cast<uint32_t>(p.setting), p.a, {p.b, p.c}};
  bsEnableGlobalReverb(&setting);
}

// A script's world path: name after the last backslash, directory before it; refused unless both are plain
// names on the disc.
bool splitWorldPath(const char* path, char (&name)[32], char (&directory)[128]) {
  // "levels\one\hub" gives the directory "levels\one" and the name "hub"; "hub" alone gives an
  // empty directory.
  const char* slash = std::strrchr(path, '\\');
  const size_t directoryLength = slash ? size_t(slash - path) : 0;
  std::memcpy(directory, path, directoryLength);
  directory[directoryLength] = 0;
  const char* last = slash ? slash + 1 : path;
  // The name is cut to 31 characters, which leaves room for the closing zero.
  const size_t nameLength = std::min(std::strlen(last), sizeof name - 1);
  std::memcpy(name, last, nameLength);
  name[nameLength] = 0;
  return fIsSafeWorldPath(name) && fIsSafeWorldPath(directory);
}
}  // namespace

// Here p.a picks flag 0x10000000, while FaPlaySound3D picks the same flag with p.b, so the two
// parameter blocks must not be read alike.
int FaPlaySound2D(CFFunctionActionParms* parms) {
  TFVerbPlaySound2D& p = parametersOf<CFFaPlaySound2D>(parms);
  if (CFSoundContext* sound = currentSoundContext()) sound->PlaySound(p.soundCrc, p.volume, p.a ? 0x10000000u : 0u);
  return 1;
}

int FaPlaySound3D(CFFunctionActionParms* parms) {
  TFVerbPlaySound3D& p = parametersOf<CFFaPlaySound3D>(parms);
  CFSoundContext* sound = currentSoundContext();
  if (!sound) return 1;
  // Stays null when the script asks for the animating node but no animation event is playing; the
  // sound is then played without a position.
  CFWorldNode* node = nullptr;
  if (p.node.crc == FVERB_ANIMATINGNODE) {
    // Stands for the node of the animating actor, while an animation event plays.
    if (fAnimEventParms.instance) node = fCurrentActionNode;
  } else {
    node = fResolveNode(p.node);
  }
  // A node that has no transform has no position to give, so it takes the same route as a missing
  // node: the volume is kept, but the distances and flag 0x08000000 are dropped.
  if (node && node->currentTransform) {
    sound->PlaySoundPositional(p.soundCrc, p.volume, node->currentTransform->position, p.nearDistance, p.farDistance,
                               (p.a ? 0x08000000u : 0u) | (p.b ? 0x10000000u : 0u));
  } else {
    sound->PlaySound(p.soundCrc, p.volume, p.b ? 0x10000000u : 0u);
  }
  return 1;
}

int FaStartAmbientSound(CFFunctionActionParms* parms) {
  TFVerbStartAmbientSound& p = parametersOf<CFFaStartAmbientSound>(parms);
  CFSoundContext* sound = currentSoundContext();
  if (!sound) return 1;
  // The sound is created first and started by hand, unlike in the play verbs, because its fade has
  // to be set in between.
  CFSoundResource* resource = sound->CreateSound(0xFFFFFFFFu, p.soundCrc, 0, p.volume, 0);
  if (!resource) return 1;
  // The script's value is scaled by a thousand: a fadeTime of 2 is stored as 2000. It must be in
  // place before Start.
  resource->fadeInTime = static_cast<float>(p.fadeTime) * 1000.0f;
  resource->Start();
  return 1;
}

int FaStopAmbientSound(CFFunctionActionParms* parms) {
  TFVerbStopAmbientSound& p = parametersOf<CFFaStopAmbientSound>(parms);
  CFSoundContext* sound = currentSoundContext();
  if (!sound) return 1;
  // The playing list is a ring whose head is not itself a sound, so the walk ends on coming back
  // to the head. It goes on after a match: every playing sound with this CRC is stopped. The step
  // reads s after Stop, which therefore has to leave the entry linked.
  for (CFSoundResource* s = sound->playing.nextSound; s != &sound->playing; s = s->nextSound) {
    if (s->nameCRC != p.soundCrc) continue;
    // Set before Stop, so that the stop finds the new fade time.
    s->fadeOutTime = static_cast<float>(p.fadeTime) * 1000.0f;
    s->Stop();
  }
  return 1;
}

int FaSetSoundPackages(CFFunctionActionParms* parms) {
  TFVerbSoundPackages& p = parametersOf<CFFaSetSoundPackages>(parms);
  CFMode_World* world = fCurrentWorld();
  if (!world) return 1;
  // Holds pointers into the verb's own parameters, not copies. It has four slots, so p.names
  // cannot grow beyond four entries without it.
  const char* names[4];
  int count = 0;
  for (const char* name : p.names) {
    // Unused slots are skipped and the rest close up: "a", "", "b" becomes two names.
    if (!name[0]) continue;
    // Package names become disc paths.
    if (!fIsSafeWorldPath(name)) {
      bkPrintf("faSetSoundPackages: ERROR - package \"%s\" refused: not a plain name on the disc\n", name);
      // One refused name drops the whole request, and the world keeps the packages it had, since
      // SetAudioPackages is reached only after the loop.
      return 1;
    }
    names[count++] = name;
  }
  // With all slots empty this is still called, with a count of 0.
  world->SetAudioPackages(names, count);
  return 1;
}

int FaSetReverbGeneric(CFFunctionActionParms* parms) {
  enableReverb(parametersOf<CFFaSetReverbGeneric>(parms));
  return 1;
}

int FaSetReverbVariantA(CFFunctionActionParms* parms) {
  enableReverb(parametersOf<CFFaSetReverbVariantA>(parms));
  return 1;
}

int FaPushStreamGroup(CFFunctionActionParms* parms) {
  const TFVerbStreamGroup& p = parametersOf<CFFaPushStreamGroup>(parms);
  if (feStreamHandler) feStreamHandler->PushStreamGroup(p.streamGroup, 1.0f, 127);
  return 1;
}

int FaPopStreamGroup(CFFunctionActionParms* parms) {
  const TFVerbStreamGroup& p = parametersOf<CFFaPopStreamGroup>(parms);
  // The push hands over the group's name, but the pop wants its CRC, taken here with seed 0.
  if (feStreamHandler) feStreamHandler->PopStreamGroup(bkStringCRC(p.streamGroup, 0), 1.0f);
  return 1;
}

// The other machines' reverbs: read so that one script serves every machine.
int FaSetReverbPC(CFFunctionActionParms*) { return 1; }
int FaSetReverbVariantB(CFFunctionActionParms*) { return 1; }
int FaSetReverbVariantC(CFFunctionActionParms*) { return 1; }

// Between the two the actors drawn are shadow volumes; the two values of the first are not read.
int FaEnableStencilShadows(CFFunctionActionParms*) {
  // Enabled first and begun second; FaDisableStencilShadows undoes the two in reverse order.
  baEnableStencilShadows();
  baBeginStencilShadow();
  return 1;
}

int FaDisableStencilShadows(CFFunctionActionParms* parms) {
  // The intensity is given at the end of the pass, so it belongs to this verb and not to the
  // enabling one.
  baEndStencilShadow(parametersOf<CFFaDisableStencilShadows>(parms).intensity, 0);
  baDisableStencilShadows();
  return 1;
}

int FaCameraWobble(CFFunctionActionParms* parms) {
  TFVerbCameraWobble& p = parametersOf<CFFaCameraWobble>(parms);
  CFMode* mode = feModeStack ? feModeStack->CurrentMode() : nullptr;
  // Without a current mode, or in a mode that has no camera context, the wobble is dropped.
  if (mode && mode->cameraContext) mode->cameraContext->Wobble(p.amplitude, p.duration, p.mode, p.frequency);
  return 1;
}

int FaMakePortalPassable(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaMakePortalPassable>(parms);
  CFWorldNode* node = fResolveNode(p.node);
  // The type test guards the cast: a node of another type has no portal part, and the verb leaves
  // it alone.
  if (node && node->type == FNODETYPE_PORTAL) static_cast<CFWorldNodePortal*>(node)->MakePassable(p.flag);
  return 1;
}

int FaMakePortalTransparent(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaMakePortalTransparent>(parms);
  CFWorldNode* node = fResolveNode(p.node);
  if (node && node->type == FNODETYPE_PORTAL) static_cast<CFWorldNodePortal*>(node)->MakeTransparent(p.flag);
  return 1;
}

int FaForceSectorLoaded(CFFunctionActionParms* parms) {
  TFVerbSectorFlag& p = parametersOf<CFFaForceSectorLoaded>(parms);
  // The sector reference is used as it stands, with no resolving here; an empty one makes the verb
  // do nothing.
  if (p.sector.sector) p.sector.sector->SetAlwaysLoaded(p.flag);
  return 1;
}

int FaLoadRequiredSectors(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFFaLoadRequiredSectors>(parms).node.node;
  CFMode_World* world = fCurrentWorld();
  // Only a room is accepted here. FaSetSectorsRequiredForRoom is looser and also takes a node
  // inside a room.
  if (world && node && node->type == FNODETYPE_ROOM) world->LoadRequiredSectors(static_cast<CFWorldNodeRoom*>(node));
  return 1;
}

int FaSetSectorsRequiredForRoom(CFFunctionActionParms* parms) {
  TFVerbRequiredSectors& p = parametersOf<CFFaSetSectorsRequiredForRoom>(parms);
  CFWorldNode* node = p.node.node;
  if (!node) return 1;
  CFWorldSector* sectors[4];
  int count = 0;
  // Empty references are left out, so the filled ones are packed at the front of the array.
  for (const TFNodeValue& reference : p.references)
    if (reference.sector) sectors[count++] = reference.sector;
  // A room's own room field names the room around it, as ParseNodeList sets it, so a room must be
  // used directly; reading its field would change the outer room instead.
  CFWorldNodeRoom* room = node->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(node) : node->room;
  // A count of 0 is passed on as well, when no reference was filled in.
  if (room) room->SetRequiredSectors(sectors, count);
  return 1;
}

int FfIsSectorLoaded(CFFunctionActionParms* parms) {
  CFWorldSector* sector = parametersOf<CFFfIsSectorLoaded>(parms).sector.sector;
  // An empty reference answers 0, just like a sector that is not loaded.
  return sector && sector->IsLoaded() ? 1 : 0;
}

int FfAreRequiredSectorsLoaded(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFFfAreRequiredSectorsLoaded>(parms).node.node;
  return node && node->AreRequiredSectorsLoaded() ? 1 : 0;
}

template <class Base>
void CFWorldVerb<Base>::RegisterResourceClients(CFMode_World* owner, unsigned globalPackageCrc,
                                                unsigned sectorPackageCrc) {
  TFResourceValue& data = this->parameters.data;
  // Does nothing for an unnamed resource, and nothing on a second call while a client is still
  // held, so a client is not overwritten and lost.
  if (data.nameCrc == 0 || data.client || !feResourceHandler) return;
  const auto location = static_cast<EFDeployLocation>(data.location);
  // Never shared: each verb keeps a client of its own, so one that lets its client go leaves the others loaded.
  CFResourceClient* client = bkNew(0x100D) CFDataResource(0, data.nameCrc);
  // The package CRCs go in here sector first, the reverse of this method's own parameter order.
  // What is kept is the pointer the call returns, which may be null, and not the client passed in.
  if (client) data.client = fRegisterResourceClientEx(client, owner, sectorPackageCrc, globalPackageCrc, location, 0);
}

template <class Base>
void CFWorldVerb<Base>::UnregisterResourceClients() {
  TFResourceValue& data = this->parameters.data;
  if (data.client) data.client->Release();
  // Cleared so that a second call releases nothing and a later registration can start again.
  data.client = nullptr;
}

// The member bodies are in this source file, so another base class needs its own instantiation
// line here.
template class CFWorldVerb<CFActionListEntry>;

int FaLoadWorld(CFFunctionActionParms* parms) {
  TFVerbWorld& p = static_cast<CFFaLoadWorld*>(parms)->parameters;
  char name[32], directory[128];
  // Checked before anything is pushed: a refused path leaves the mode stack as it was.
  if (!splitWorldPath(p.path, name, directory)) {
    bkPrintf("faLoadWorld: ERROR - world \"%s\" refused: not a plain name on the disc\n", p.path);
    return 1;
  }
  if (!feModeStack) return 1;
  CFMode* mode = feModeStack->Push("CFMode_World", nullptr);
  // The flag test comes before the cast, because SetWorld exists only on world modes.
  if (mode && (mode->modeFlags & FMODEFLAG_WORLD)) static_cast<CFMode_World*>(mode)->SetWorld(name, directory, nullptr);
  return 1;
}

int FaCloseWorld(CFFunctionActionParms* parms) {
  TFVerbWorld& p = static_cast<CFFaCloseWorld*>(parms)->parameters;
  if (!feModeStack) return 1;
  // An empty path closes the current mode, whatever its type; the world flag is tested only in the
  // search by name.
  if (!p.path[0]) {
    if (CFMode* mode = feModeStack->CurrentMode()) feModeStack->ExtractMode(mode, nullptr);
    return 1;
  }
  for (int i = 0; i < feModeStack->Count(); ++i) {
    CFMode* mode = feModeStack->ModeAt(i);
    // worldName may be read only once the flag has shown that the mode is a world.
    if (!mode || !(mode->modeFlags & FMODEFLAG_WORLD)) continue;
    if (strcasecmp(static_cast<CFMode_World*>(mode)->worldName, p.path) != 0) continue;
    feModeStack->ExtractMode(mode, nullptr);
    // Extraction changes the stack being walked, so the loop ends here; only the first matching
    // world is closed.
    break;
  }
  return 1;
}

// Every verb above has its line here, the reverbs that do nothing included.
FVERB_FACTORY(FaPlaySound2D)
FVERB_FACTORY(FaPlaySound3D)
FVERB_FACTORY(FaStartAmbientSound)
FVERB_FACTORY(FaStopAmbientSound)
FVERB_FACTORY(FaSetSoundPackages)
FVERB_FACTORY(FaSetReverbGeneric)
FVERB_FACTORY(FaSetReverbVariantA)
FVERB_FACTORY(FaSetReverbPC)
FVERB_FACTORY(FaSetReverbVariantB)
FVERB_FACTORY(FaSetReverbVariantC)
FVERB_FACTORY(FaPushStreamGroup)
FVERB_FACTORY(FaPopStreamGroup)
FVERB_FACTORY(FaEnableStencilShadows)
FVERB_FACTORY(FaDisableStencilShadows)
FVERB_FACTORY(FaCameraWobble)
FVERB_FACTORY(FaMakePortalPassable)
FVERB_FACTORY(FaMakePortalTransparent)
FVERB_FACTORY(FaForceSectorLoaded)
FVERB_FACTORY(FaLoadRequiredSectors)
FVERB_FACTORY(FaSetSectorsRequiredForRoom)
FVERB_FACTORY(FfIsSectorLoaded)
FVERB_FACTORY(FfAreRequiredSectorsLoaded)
FVERB_FACTORY(FaLoadWorld)
FVERB_FACTORY(FaCloseWorld)
