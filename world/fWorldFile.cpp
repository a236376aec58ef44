// The world script's structure: the header, then top-level blocks in any
// order ("world", "sector", "globalclasses") up to "end". Counts in the
// script size the world's tables; a script that goes beyond them, or names a
// node type no class serves, is refused before anything is written outside a
// table.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/primitive.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFTransform.h"
#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/timer.h"
#include "platform/os/os_exit.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
// Turns a world script into sectors, nodes, sprites and callbacks. ParseFETHeader opens the script
// and checks it; ParseFETData then reads whole blocks until "end", returning 0 when its time
// budget is used up so that it can be called again. The world block must come before the sector
// blocks, because it makes the tables that they fill through running indices. Fields have no names
// and are read strictly in order, so a skipped or added read shifts all that follows. Any fault
// goes through fRefuseScript, whose failed state the callers test on their way out.
constexpr unsigned short kObjectTag = 0x100D;
// The block names are compared as CRCs, so these must equal what bkStringCRC with seed 0 gives for
// the token.
constexpr uint32_t kWorld = bkConstStringCRC("world");
constexpr uint32_t kSector = bkConstStringCRC("sector");
constexpr uint32_t kGlobalClasses = bkConstStringCRC("globalclasses");
constexpr uint32_t kEnd = bkConstStringCRC("end");
// ParseNodeList calls itself once a level with several text buffers in each frame, so this also
// bounds the stack.
constexpr int kMaxNodeDepth = 256;       // nested node lists
constexpr int32_t kMaxSprites = 1 << 20;  // sprite and batch records a world block may ask for
constexpr size_t kQuadBytes = 4 * 36;     // four primitive vertices
// How many of the 2D vertices fit into the bytes of one quad; ParseSectorBlock uses it to limit a
// batch.
constexpr int32_t kAreaVerticesPerQuad = int32_t(kQuadBytes / sizeof(_TBPrimVertex2D));
// The sprite memory holds quads, then batches, then sprites, with no padding. These two conditions
// keep the later parts aligned whatever the counts are.
static_assert(kQuadBytes % alignof(TFSpriteBatch) == 0 && sizeof(TFSpriteBatch) % alignof(TFSprite) == 0);

// Copies text into a buffer of size bytes, cut with a log line naming what.
void copyBounded(char* out, size_t size, const char* text, const char* what) {
  // A text exactly as long as the buffer is cut too, as the closing zero needs a place: 32 bytes
  // hold 31 characters.
  if (std::strlen(text) >= size)
    bkPrintf("CFMode_World: WARNING - %s \"%s\" cut to %d characters\n", what, text, static_cast<int>(size - 1));
  std::snprintf(out, size, "%s", text);
}

// Only the lowest bit counts: 1 and 3 are true, 0 and 2 false.
bool boolValue(CFWorldFileParser* p) { return (p->fGetNextInt() & 1) != 0; }

// Counts the node itself and its ancestors, so null, the parent of a sector's top-level list, has
// depth 0.
int depthOf(const CFWorldNode* node) {
  int depth = 0;
  for (; node; node = node->parent) ++depth;
  return depth;
}

// A new node goes last in its parent's child ring, or at the top level of its sector.
void linkNewNode(CFWorldNode* node, CFWorldNode* parent, CFWorldSector* sector) {
  if (!parent) {
    sector->AttachSiblingNode(node, nullptr);
    return;
  }
  if (CFWorldNode* first = parent->firstChild) {
    node->nextSibling = first;
    // In a ring the first child's previous sibling is the last child, so the end is found without
    // a walk. The new node's links are set before the old ones are changed, as the next line still
    // needs the old last child.
    node->previousSibling = first->previousSibling;
    first->previousSibling->nextSibling = node;
    first->previousSibling = node;
  } else {
    // No links are set here, yet the branch above follows the first child's previousSibling, so a
    // new node must arrive linked to itself.
    parent->firstChild = node;
  }
  node->parent = parent;
  // Done once the parent is set, so that the node is already in its place in the tree.
  node->fAttachToSector(sector);
}
// The sector's sprite node, over its batches of the world's pool, joins the sector after its node list.
void attachSpriteBatches(CFWorldSector* sector, TFSpriteBatch* batches, int32_t count) {
  TFSpriteBatchesFactory factory = fSpriteBatchesFactory();
  // With no factory registered, or none made, the sector simply goes without a sprite node.
  CFWorldNode* node = factory ? factory(batches, count) : nullptr;
  if (!node) return;
  // The seed is the CRC of the sector's name, which gives each sector's sprite node a name CRC of
  // its own.
  node->nameCrc = bkStringCRC("SPR", bkStringLwrCRC(sector->name, 0));
  node->SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE);
  sector->AttachSiblingNode(node, nullptr);
  sector->spriteBatches = node;
  node->SetPtrToMe(&sector->spriteBatches);
  node->CalculateBounds();
}
}  // namespace

void CFMode_World::fRefuseScript(const char* why) {
  // A number that was not one is what stopped the read, wherever the reader noticed it.
  if (fNumberFault()[0]) {
    // The reason and line recorded for a bad number replace the caller's, which would only
    // describe where the damage was noticed.
    why = fNumberFault();
    line = fNumberFaultLine();
  }
  bkPrintf("CFMode_World: ERROR - world script of \"%s\" refused (line %d): %s\n", worldName, line, why);
  // This state is how the refusal travels: the parse methods return nothing, so their callers look
  // at it. A caller must still return by itself after calling this.
  state = FWORLDSTATE_PARSEFAILED;
  hostOsFailRun(HOST_EXIT_NO_WORLD, "world \"%s\" could not be loaded: its script was refused (line %d): %s",
                worldName, line, why);
}

int CFMode_World::ParseFETHeader(const void* script, size_t size) {
  // Comes before any read, since it hands the reader its text.
  fBeginScript(script, size);
  scriptName = worldName;
  fInitNodeTypeInfo();
  version = fGetNextInt();
  if (version != 124) {
    char why[64];
    std::snprintf(why, sizeof why, "version %d, not 124", version);
    fRefuseScript(why);
    return 0;
  }
  // The token between version and format is passed over unchecked.
  fSkipNextToken();
  const int32_t format = fGetNextInt();
  if (format != 2) {
    if (displayContext) {
      displayContext->flipColour[0] = 0;
      displayContext->flipColour[1] = 255;
      displayContext->flipColour[2] = 128;
    }
    char why[64];
    std::snprintf(why, sizeof why, "format %d, not 2", format);
    fRefuseScript(why);
    return 0;
  }
  dataSize = fGetNextInt();
  // Tested after the last header field, so it covers the earlier reads too. A negative size must
  // not pass, because ParseWorldBlock casts it to unsigned for the heap pool.
  if (fFailed() || dataSize < 0) {
    fRefuseScript("the header is cut short");
    return 0;
  }
  return 1;
}

int CFMode_World::ParseFETData() {
  const uint64_t start = bkTimerRead();
  bool straying = false;
  // The budget is not tested on the first round, so each call handles at least one token and the
  // load moves on even with no time left.
  for (bool first = true;; first = false) {
    // Returns 1 for a refused script as for a finished one; only the state tells them apart.
    if (state == FWORLDSTATE_PARSEFAILED) return 1;
    if (!first && budgetUsed(start)) return 0;
    char token[64];
    fGetNextToken(token, sizeof token);
    if (fFailed()) {
      fRefuseScript("the script ends before \"end\"");
      return 1;
    }
    const uint32_t crc = bkStringCRC(token, 0);
    const bool known = crc == kWorld || crc == kSector || crc == kGlobalClasses || crc == kEnd;
    // What lies between blocks is passed over, as before, but said once a stretch: it is most often
    // the records of a list longer than its count.
    if (!known && !straying)
      bkPrintf("CFMode_World: WARNING - world script of \"%s\" (line %d): \"%s\" outside any block passed over\n",
               worldName, line, token);
    // Any known block ends the stretch. The flag is local, so a stretch that runs on into the next
    // call is reported there again.
    straying = !known;
    if (crc == kWorld) {
      ParseWorldBlock();
    } else if (crc == kSector) {
      ParseSectorBlock();
    } else if (crc == kGlobalClasses) {
      for (;;) {
        // A record named "<noentclass>" ends the block; an unknown class's record gives null too.
        const uint8_t* at = cursor;
        const int32_t atLine = line;
        char name[64];
        fGetNextToken(name, sizeof name);
        // The failure test is needed too, or a script cut off here would keep the loop running.
        if (std::strcmp(name, "<noentclass>") == 0 || fFailed()) break;
        // Steps back to before the name, which was read only to look for the end marker; cursor
        // and line must be put back together or the log would give wrong lines.
        cursor = at;
        line = atLine;
        CFEntityClass* global = fGetNextEntityClass(1);
        // Said by name, so that a level's log shows which shared blocks it holds.
        if (global)
          bkPrintf("CFMode_World: global class \"%s\" %s\n", global->displayName ? global->displayName : "",
                   (global->flags & FENTCLASS_PARSEFAILED) ? "refused" : "read");
        frReleaseEntityClass(global);
        if (fFailed()) break;
      }
      if (fFailed()) fRefuseScript("a \"globalclasses\" block is cut short");
    } else if (crc == kEnd) {
      // The number of sectors is not compared here: with fewer blocks than the count, the rest of
      // the table stays null.
      return 1;
    }
  }
}

void CFMode_World::ParseWorldBlock() {
  // The table doubles as the sign that a world block was read, which is why it is allocated even
  // for a world of no sectors.
  if (sectorTable) {
    fRefuseScript("a second world block");
    return;
  }
  if (boolValue(this)) {
    worldFlags |= FWORLD_OWNHEAPPOOL;
    // The pool gets the data size from the header, and is made only if the world has none yet and
    // is not marked as having it elsewhere.
    if (!(worldFlags & FWORLD_POOLELSEWHERE) && !heapPool)
      heapPool = bHeapCreatePool(static_cast<unsigned int>(dataSize), nullptr);
    if (heapPool) bkHeapActivatePool(heapPool);
  }
  if (boolValue(this)) worldFlags |= FWORLD_SECTORPACKAGEOPTION;
  if (boolValue(this)) worldFlags |= FWORLD_SECTORPACKAGES;
  if (boolValue(this)) worldFlags |= FWORLD_PACKAGEFLAG;
  globalGroupKind = fGetNextInt();
  sectorGroupKind = fGetNextInt();
  char name[64];
  // Both names are read whatever the kind, to keep the place in the script, but each is stored
  // only for kind 3.
  fGetNextToken(name, sizeof name);
  if (globalGroupKind == 3) copyBounded(globalGroupName, sizeof globalGroupName, name, "global group name");
  fGetNextToken(name, sizeof name);
  if (sectorGroupKind == 3) copyBounded(sectorGroupName, sizeof sectorGroupName, name, "sector group name");
  sectorGroupCount = fGetNextInt();
  // Reserved group sizes are given in kilobytes; their byte counts must fit the fields.
  const int32_t globalKilobytes = fGetNextInt();
  const int32_t sectorKilobytes = fGetNextInt();
  // The largest size let through is 2097151 kilobytes, which makes 2147482624 bytes and still
  // fits; one more would overflow.
  if (globalKilobytes < 0 || sectorKilobytes < 0 || globalKilobytes > INT32_MAX / 1024 ||
      sectorKilobytes > INT32_MAX / 1024) {
    fRefuseScript("a reserved block group size out of range");
    return;
  }
  globalGroupSize = globalKilobytes * 1024;
  sectorGroupSize = sectorKilobytes * 1024;
  spriteScratchQuads = fGetNextInt();
  spriteRecordCount = fGetNextInt();
  spriteBatchCount = fGetNextInt();
  storedValue = fGetNextFloat();
  vertexCount2D = fGetNextInt();
  vertexCount3D = fGetNextInt();
  rigLights = fGetNextInt();
  // The camera's rig feeds the world's light sources.
  if (rigLights < 0 || rigLights > FWORLD_LIGHTSOURCES) {
    fRefuseScript("a lighting rig of more lights than the world's light sources");
    return;
  }
  bkHeapFree(lightingRig);
  // Zero lights leave no rig at all, so lightingRig may be null afterwards.
  lightingRig = rigLights > 0 ? CreateLightingRig(rigLights, 10) : nullptr;
  fGetNextToken(name, sizeof name);
  copyBounded(extraPackageName, sizeof extraPackageName, name, "extra package name");
  audioGroupKind = 0;
  // The script has three forms here. A first number of 0 means no audio group and nothing more is
  // read; non-zero followed by non-zero gives kind 2 with blocks and a size; non-zero followed by
  // 0 gives kind 3 with a name.
  if (fGetNextInt()) {
    if (fGetNextInt()) {
      audioGroupKind = 2;
      audioGroupBlocks = fGetNextInt();
      const int32_t audioKilobytes = fGetNextInt();
      if (audioKilobytes < 0 || audioKilobytes > INT32_MAX / 1024) {
        fRefuseScript("a reserved block group size out of range");
        return;
      }
      audioGroupSize = audioKilobytes * 1024;
      char audio[96];
      // The reserved group is named after the world: "hub" gives "hubaudio".
      std::snprintf(audio, sizeof audio, "%saudio", worldName);
      copyBounded(audioGroupName, sizeof audioGroupName, audio, "audio group name");
    } else {
      audioGroupKind = 3;
      fGetNextToken(name, sizeof name);
      copyBounded(audioGroupName, sizeof audioGroupName, name, "audio group name");
    }
  }
  const int32_t callbacks = fGetNextInt();
  // callbackLists was sized beforehand, so a larger count would write past its end.
  if (callbacks < 0 || callbacks > renderCallbacks || (callbacks > 0 && !callbackLists)) {
    fRefuseScript("more render callbacks than \"rendercallbacks\" rows");
    return;
  }
  for (int32_t i = 0; i < callbacks && !fFailed(); ++i) {
    const int8_t layer = fGetNextIntOf<int8_t>();
    const int32_t after = fGetNextInt();
    const int32_t entries = fGetNextInt();
    CFActionListEntry* list = entries > 0 ? fParseActionList(entries) : nullptr;
    // An entry without actions takes no row, so callbackListCount can end up below the script's
    // count.
    if (!list) continue;
    // The list is noted in the world's own table as well as in the callback row below; both point
    // at the same object.
    callbackLists[callbackListCount++] = TFRenderCallbackList{layer, after, list};
    AddRenderCallback(static_cast<char>(layer), ActionListRenderCallback, list,
                      static_cast<char>(after ? FRENDERCALLBACK_AFTER : FRENDERCALLBACK_BEFORE), 0);
  }
  for (auto& v : worldVectors)
    for (float& f : v) f = fGetNextFloat();
  const int32_t count = fGetNextInt();
  // One test for all the fields read above, made before the counts are used to size memory.
  if (fFailed()) {
    fRefuseScript("the world block is cut short");
    return;
  }
  if (count < 0 || count > FWORLD_MAXSECTORS) {
    fRefuseScript("more than 1280 sectors");
    return;
  }
  // The cap keeps the byte sums below small: 1048576 quads at 144 bytes are 150994944 bytes.
  if (spriteScratchQuads < 0 || spriteRecordCount < 0 || spriteBatchCount < 0 || spriteScratchQuads > kMaxSprites ||
      spriteRecordCount > kMaxSprites || spriteBatchCount > kMaxSprites) {
    fRefuseScript("sprite counts out of range");
    return;
  }
  sectorTable = static_cast<CFWorldSector**>(bkHeapCalloc(sizeof(CFWorldSector*) * size_t(count > 0 ? count : 1), 0,
                                                            "CFMode_World", __LINE__, kObjectTag));
  if (!sectorTable) {
    fRefuseScript("no memory for the sector table");
    return;
  }
  sectorCount = count;
  nextSectorIndex = 0;
  // Without scratch quads no sprite memory is made, even if batches were counted; ParseSectorBlock
  // then refuses any sector that has batches.
  if (spriteScratchQuads > 0) {
    const size_t bytes = size_t(spriteScratchQuads) * kQuadBytes + size_t(spriteRecordCount) * sizeof(TFSprite) +
                         size_t(spriteBatchCount) * sizeof(TFSpriteBatch);
    spriteMemory = bkHeapCalloc(static_cast<unsigned int>(bytes), 0, "CFMode_World", __LINE__, kObjectTag);
    if (!spriteMemory) {
      fRefuseScript("no memory for the sprites");
      return;
    }
    // Batches before sprites: both stay aligned behind the quads.
    uint8_t* at = static_cast<uint8_t*>(spriteMemory) + size_t(spriteScratchQuads) * kQuadBytes;
    spriteBatches = reinterpret_cast<TFSpriteBatch*>(at);
    sprites = reinterpret_cast<TFSprite*>(at + size_t(spriteBatchCount) * sizeof(TFSpriteBatch));
  }
}

void CFMode_World::ParseSectorBlock() {
  // Also catches a sector block that comes before the world block, when there is no table yet.
  if (!sectorTable || nextSectorIndex >= sectorCount) {
    fRefuseScript("more sector blocks than the world block's count");
    return;
  }
  char name[64];
  fGetNextToken(name, sizeof name);
  // Points at the local buffer while the class is read, and is cleared right after so that it
  // cannot outlive it.
  sectorName = name;
  CFEntityClass* entityClass = fGetNextEntityClass(1);
  sectorName = nullptr;
  char className[64];
  // Read only to get past it; the sector is made by ReturnParseSector, without this name.
  fGetNextToken(className, sizeof className);
  // A refusal while reading the class has already been reported, so only a script that ran short
  // is refused here. No sector holds the class reference yet, so it is released by hand.
  if (state == FWORLDSTATE_PARSEFAILED || fFailed()) {
    frReleaseEntityClass(entityClass);
    if (state != FWORLDSTATE_PARSEFAILED) fRefuseScript("a sector block is cut short");
    return;
  }
  CFWorldSector* sector = ReturnParseSector(name, entityClass);
  if (!sector) {
    frReleaseEntityClass(entityClass);
    fRefuseScript("no sector could be made");
    return;
  }
  // Entered in the table before the rest is read, so that a sector refused further on still
  // belongs to the world.
  sectorTable[nextSectorIndex++] = sector;
  // Assigned, not added: the flag reads further down build on this starting value.
  sector->sectorFlags = FSECTOR_INVIEW;
  fBuildSectorPackageName(sector);
  // The comparison respects case; "world" would be an ordinary sector.
  if (std::strcmp(sector->name, "World") == 0) {
    globalSector = sector;
    sector->sectorFlags |= FSECTOR_GLOBAL | FSECTOR_ALWAYSLOADED | FSECTOR_OUTSIDESEENFROMANYROOM;
    std::snprintf(bLastWorldSectorParsedPackageName, 64, "%s", sector->packageName);
  }
  for (uint8_t& c : sector->ambientColour) c = fGetNextIntOf<uint8_t>();
  if (boolValue(this)) sector->sectorFlags |= FSECTOR_AMBIENTSET;
  if (boolValue(this)) sector->sectorFlags |= FSECTOR_FOGON;
  for (uint8_t& c : sector->fogColour) c = fGetNextIntOf<uint8_t>();
  sector->fogNear = fGetNextFloat();
  sector->fogFar = fGetNextFloat();
  sector->fogChangeTime = fGetNextFloat();
  if (boolValue(this)) sector->sectorFlags |= FSECTOR_OWNFOGANDFLIP;
  for (int i = 0; i < 4; ++i) {
    uint8_t c = fGetNextIntOf<uint8_t>();
    // Only the fourth component is capped, so 255 becomes 127, while the first three keep their
    // full byte range.
    if (i == 3 && c > 127) c = 127;
    sector->flipColour[i] = c;
  }
  // The order is that of the script's fields, one number a flag; moving an entry would give its
  // value to another flag.
  static constexpr uint32_t kFlags[] = {FSECTOR_ENABLED,       FSECTOR_VISIBLE,
                                        FSECTOR_PACKAGENEEDED, FSECTOR_ALWAYSLOADED,
                                        FSECTOR_OUTSIDESEENFROMANYROOM, FSECTOR_ROOMSONLYWHENLOADED,
                                        FSECTOR_RUNONLYWHENLOADED};
  for (uint32_t flag : kFlags)
    if (boolValue(this)) sector->sectorFlags |= flag;
  const int32_t option = fGetNextInt();
  // 2 means "as the world says" and takes the world block's option; any other number decides by
  // its lowest bit.
  if (option == 2 ? (worldFlags & FWORLD_SECTORPACKAGEOPTION) != 0 : (option & 1) != 0)
    sector->sectorFlags |= FSECTOR_PACKAGEFLAG100000;
  if (boolValue(this)) sector->sectorFlags |= FSECTOR_RESERVEDGROUP;
  // The group number is in the script only when this is true.
  if (boolValue(this)) {
    sector->sectorFlags |= FSECTOR_OWNRESERVEDGROUP;
    sector->reservedBlockGroup = fGetNextHex8(0);
  }
  for (auto& v : sector->extraVectors)
    for (float& f : v) f = fGetNextFloat();
  const int32_t batches = fGetNextInt();
  // Compares with what is left, so nothing can overflow: of 10 batches with 7 used, a sector may
  // ask for 3.
  if (batches < 0 || (batches > 0 && !spriteMemory) || batches > spriteBatchCount - nextSpriteBatch) {
    fRefuseScript("sprite batches beyond the world block's totals");
    return;
  }
  // Noted before the loop moves nextSpriteBatch on, since the sprite node needs the start of the
  // run.
  TFSpriteBatch* const sectorBatches = batches > 0 ? spriteBatches + nextSpriteBatch : nullptr;
  for (int32_t b = 0; b < batches && !fFailed(); ++b) {
    TFSpriteBatch& batch = spriteBatches[nextSpriteBatch++];
    batch.spriteCount = fGetNextInt();
    if (batch.spriteCount < 0 || batch.spriteCount > spriteRecordCount - nextSprite) {
      // Reset before refusing, so that the pool does not keep a count reaching past its sprites.
      batch.spriteCount = 0;
      fRefuseScript("sprite records beyond the world block's totals");
      return;
    }
    // A batch is drawn from the sprite-vertex area in one go: four vertices a sprite.
    if (batch.spriteCount > spriteScratchQuads * kAreaVerticesPerQuad / 4) {
      batch.spriteCount = 0;
      fRefuseScript("a sprite batch beyond the world's sprite-vertex area");
      return;
    }
    batch.textureClient = nullptr;
    batch.textureCrc = fGetNextHex8(0);
    // The location follows only a texture CRC other than 0; reading it regardless would shift
    // every later field.
    batch.deployLocation = batch.textureCrc ? fGetNextInt() : 0;
    batch.blendMode = fGetNextInt();
    batch.sprites = sprites + nextSprite;
    for (int32_t s = 0; s < batch.spriteCount; ++s) {
      TFSprite& sprite = sprites[nextSprite++];
      for (int i = 0; i < 3; ++i) sprite.position[i] = fGetNextFloat();
      // The script gives three coordinates; the fourth is filled in here.
      sprite.position[3] = 1.0f;
      sprite.width = fGetNextFloat();
      sprite.height = fGetNextFloat();
      sprite.angle = fGetNextFloat();
      for (uint8_t& f : sprite.frame) f = fGetNextIntOf<uint8_t>();
      for (uint8_t& c : sprite.colour) c = fGetNextIntOf<uint8_t>();
      sprite.parameter = fGetNextFloat();
      sprite.key = fGetNextHex8(0);
    }
  }
  if (fFailed()) {
    fRefuseScript("a sector block is cut short");
    return;
  }
  ParseNodeList(nullptr, sector, nullptr);
  if (state == FWORLDSTATE_PARSEFAILED) return;
  // Reached only when the node list was read without a refusal.
  if (sectorBatches) attachSpriteBatches(sector, sectorBatches, batches);
  sector->PrioritiseConditionNodes();
}

void CFMode_World::ParseNodeList(CFWorldNode* parent, CFWorldSector* sector, CFWorldNodeRoom* room) {
  // A count of 0 is valid and makes an empty list.
  const int32_t count = fGetNextInt();
  if (count < 0 || fFailed()) {
    fRefuseScript("a node list is cut short");
    return;
  }
  // Parents of depth 0 to 255 may hold a list; one of depth 256 may not.
  if (depthOf(parent) >= kMaxNodeDepth) {
    fRefuseScript("node lists nested too deep");
    return;
  }
  // The log names the node whose record is read; the name goes with this frame.
  struct NodeNamed {
    const char*& name;
    // Runs on every way out, refusals included. A nested list clears the name too, so after it
    // nodeName stays null until the next record.
    ~NodeNamed() { name = nullptr; }
  } named{nodeName};
  for (int32_t i = 0; i < count; ++i) {
    char keyword[64];
    fGetNextToken(keyword, sizeof keyword);
    const TFNodeTypeInfo* info = fFindNodeType(bkStringLwrCRC(keyword, 0));
    if (!info) {
      char why[128];
      std::snprintf(why, sizeof why, "unknown node type \"%s\"", keyword);
      fRefuseScript(why);
      return;
    }
    char name[64];
    fGetNextToken(name, sizeof name);
    nodeName = name;
    const uint8_t* at = cursor;
    const int32_t atLine = line;
    char peek[64];
    fGetNextToken(peek, sizeof peek);
    // Remembers whether the script named a class at all. The class read below gives null both for
    // "none" and for one that could not be had, and only this tells them apart.
    const bool namesClass = std::strcmp(peek, "<noentclass>") != 0;
    cursor = at;
    line = atLine;
    CFEntityClass* entityClass = fGetNextEntityClass(1);
    if (state == FWORLDSTATE_PARSEFAILED) {
      frReleaseEntityClass(entityClass);
      return;
    }
    char className[64];
    fGetNextToken(className, sizeof className);
    if (fFailed()) {
      frReleaseEntityClass(entityClass);
      fRefuseScript("a node record is cut short");
      return;
    }
    // The name in the record goes first, then the entity class's own node class, and 0 when there
    // is neither.
    const uint32_t classCrc = className[0] ? bkStringCRC(className, 0) : (entityClass ? entityClass->nodeClassCrc : 0);
    const uint32_t nameCrc = bkStringLwrCRC(name, 0);
    CFWorldNode* node = nullptr;
    // A factory registered for the class has priority; the table by type and subtype serves as
    // fallback, and then classNameCrc is not set here.
    if (TFNodeFactory factory = fFindRegisteredNodeFactory(classCrc)) {
      node = factory();
      if (node) node->classNameCrc = classCrc;
    }
    if (!node) node = ReturnParseNode(static_cast<char>(info->type), static_cast<char>(info->subType), nameCrc, entityClass);
    // The type is tested on the finished node, because a registered factory may make a type other
    // than the keyword's.
    if (!node || node->type < 0 || node->type >= FNODE_NUMTYPES) {
      delete node;
      frReleaseEntityClass(entityClass);
      char why[128];
      std::snprintf(why, sizeof why, "no node class for \"%s\"", keyword);
      fRefuseScript(why);
      return;
    }
    if (namesClass && !entityClass) node->nodeFlags |= FNODE_NOENTITYCLASS;
    // From here the node holds the class reference, so the later refusals no longer release it.
    node->entityClass = entityClass;
    // Linked before its record is read: if the record is refused, the node is already in the tree
    // and needs no deleting here.
    linkNewNode(node, parent, sector);
    node->room = room;
    node->nameCrc = nameCrc;
    ++parsedNodes;
    // Dummy nodes have no record of their own, so reading one would take the following fields.
    if (node->type != FNODETYPE_DUMMY) {
      node->ParseNode(this);
      if (state == FWORLDSTATE_PARSEFAILED) return;
      if (fFailed()) {
        char why[128];
        std::snprintf(why, sizeof why, "the record of node \"%s\" is cut short", name);
        fRefuseScript(why);
        return;
      }
    }
    if (fGetNextInt()) {
      // Children of a room belong to that room; children of other nodes inherit the room around
      // them.
      CFWorldNodeRoom* inner = node->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(node) : room;
      ParseNodeList(node, sector, inner);
      if (state == FWORLDSTATE_PARSEFAILED) return;
    }
  }
}

CFWorldNode* CFMode_World::ReturnParseNode(char type, char subType, unsigned int, CFEntityClass*) {
  // Both values index the factory table, so they are checked first. An empty table entry gives
  // null, which ParseNodeList refuses.
  if (type < 0 || type >= FNODE_NUMTYPES || subType < 0 || subType >= FNODE_NUMSUBTYPES) return nullptr;
  TFNodeFactory factory = fNodeFactories[int(type)][int(subType)];
  return factory ? factory() : nullptr;
}

CFWorldSector* CFMode_World::ReturnParseSector(const char* name, CFEntityClass* entityClass) {
  return bkNew(kObjectTag) CFWorldSector(name, entityClass, this);
}

CFWorldNode* CFMode_World::CreateNode(CFWorldSector* sector, CFWorldNode* parent, unsigned int entityClassCrc,
                                      unsigned int classCrc, unsigned int flags, const char* name, void* initData) {
  // Flag 0x40000000 only changes the second argument of the class lookup.
  CFEntityClass* entityClass = entityClassCrc ? frGetEntityClass(entityClassCrc, (flags & 0x40000000u) ? 1 : 0) : nullptr;
  // The caller's class goes before the entity class's, as in ParseNodeList.
  if (!classCrc && entityClass) classCrc = entityClass->nodeClassCrc;
  // No sector means no factory, which sends the call down the failure path below. There is no
  // fallback to the table by type here.
  TFNodeFactory factory = sector ? fFindRegisteredNodeFactory(classCrc) : nullptr;
  CFWorldNode* node = factory ? factory() : nullptr;
  if (!node || node->type < 0 || node->type >= FNODE_NUMTYPES) {
    // No node holds the reference taken above.
    delete node;
    frReleaseEntityClass(entityClass);
    return nullptr;
  }
  node->classNameCrc = classCrc;
  // Filled in before the node is linked, and before FNODE_STATIC is read further down.
  node->InitialiseFromStructure(initData);
  node->entityClass = entityClass;
  linkNewNode(node, parent, sector);
  // Flag 0x20000000 leaves out both the transform and the fixup passes, which the caller then has
  // to see to.
  if (!(flags & 0x20000000u)) {
    CFTransform* placed = bkNew(kObjectTag) CFTransform(FTRANSFORM_HAS_ROTATION);
    if (placed) {
      node->currentTransform = node->nextTransform = placed;
      placed->AddRef(FREF_STRONG);
      // A static node keeps one transform as current and next; any other gets a moving copy as its
      // current one, starting from the same place.
      if (!(node->nodeFlags & FNODE_STATIC)) {
        CFMovingTransform* moving = bkNew(kObjectTag) CFMovingTransform(FTRANSFORM_HAS_ROTATION);
        if (moving) {
          std::memcpy(moving->position, placed->position, sizeof moving->position);
          std::memcpy(moving->rotation, placed->rotation, sizeof moving->rotation);
          std::memcpy(moving->scale, placed->scale, sizeof moving->scale);
          moving->flags = placed->flags | FTRANSFORM_MOVING;
          placed->Release(FREF_STRONG);
          node->currentTransform = moving;
        }
        node->SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE);
      }
    }
    // Both ends are included and the passes run in rising order.
    for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass) node->PostLoadFixup(this, pass);
  }
  // Set last, so the fixup passes run before the node has this name; a null name leaves nameCrc
  // alone.
  if (name) node->nameCrc = bkStringCRC(name, 0);
  return node;
}
