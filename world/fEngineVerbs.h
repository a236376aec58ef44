// The engine's own script verbs: world scripts test and change nodes, keep
// counters, timers and flags, read input, test triggers and contacts, set
// physics, play sounds and drive viewports, portals, sectors and worlds
// without game code. Each verb is a parameter class CF<Name> read in file
// order, a factory Pbf<Name> and an implementation <Name>; the game merges
// fEngineFunctionRows and fEngineActionRows into its own tables. The verbs
// on the standard nodes and on simulation objects are declared with the same
// macros by the folders that implement them (nodes/fStandardNodeVerbs.h,
// simulation/nodes/fSimulationVerbs.h), with rows of their own.
//
// Node parameters are fixed up by name CRC; those marked re-resolving look
// the name up again in the current world (the mode the mode stack polls)
// while their node is missing. A verb whose node is missing does nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFActionListEntry.h"
#include "world/values.h"
#include "world/values_reader.h"

// Both are named only through pointers in this header, so these declarations are enough.
class CFMode_World;
class CFWorldNode;

/// A verb's parameter block of one record type, described by Layout, with the file's layout signature.
template <class Base, class Parameters, const TFValueLayout& Layout, uint32_t Signature>
class TFEngineVerbParms : public Base {
 public:
  // The parameters member is already value-initialised when this body runs, so the base is handed
  // the address of an initialised block. That address lies inside this object. The layout has to
  // describe exactly this record, which is why both come in as template arguments. The calls go
  // through this-> because Base is a template parameter, and its members are not found by plain
  // name.
  TFEngineVerbParms() {
    this->SetParameters(&parameters, &Layout);
    // The signature belongs to the verb and not to the record: VerbNodeInt goes with 0xF9E99100
    // for faIncrementNodeCounter but with 0xE56B6F6B for ffTestUserFlag. It therefore cannot be
    // derived from Layout and is passed separately.
    this->layoutSignature = Signature;
  }
  // The braces set the plain number fields to 0, which is what a field without a descriptor, such
  // as entityClassWord, relies on.
  Parameters parameters{};
};

/// The world the mode stack polls, or null when its current mode is not a world.
CFMode_World* fCurrentWorld();
/// The node of a parameter; a missing re-resolving one is looked up again in the current world and kept.
CFWorldNode* fResolveNode(TFNodeValue& value);

/// A script comparison of a value with a reference: 0 <=, 1 <, 2 >=, 3 >, 4 ==, 5 !=; any other code is false.
template <class T>
int fCompareByCode(T v, T r, int32_t comparison) {
  // Each comparison yields 1 or 0. With v = 3 and r = 5, codes 0, 1 and 5 give 1 and codes 2, 3
  // and 4 give 0. Both operands must have the same type T, so a float against an int32_t does not
  // compile without a cast. Codes 4 and 5 compare floats exactly, with no tolerance.
  switch (comparison) {
    case 0: return v <= r;
    case 1: return v < r;
    case 2: return v >= r;
    case 3: return v > r;
    case 4: return v == r;
    case 5: return v != r;
    // Codes such as -1 or 6 end here, so a bad code reads as a failed test whatever the two values
    // are, and raises no error.
    default: return 0;
  }
}

// Parameter records, one per record shape, named by their values.
struct TFVerbNode {
  TFNodeValue node;
};
// The records are plain data. The value arrays further down reach each field by its offset and
// byte width, so changing a field's type or name means changing its descriptor as well. As an
// int8_t the flag can hold -128 to 127.
struct TFVerbNodeFlag {
  TFNodeValue node;
  int8_t flag;
};
// Both nodes are values of the same kind, so nothing but their order in the script tells node from
// other.
struct TFVerbNodeNode {
  TFNodeValue node;
  TFNodeValue other;
};
// The sector counterpart of TFVerbNode. ffIsSectorLoaded even carries the same signature as the
// single-node verbs, 0x59724EB8, so a signature does not tell a node parameter from a sector
// parameter.
struct TFVerbSector {
  TFSectorValue sector;
};
// As with the single values, faForceSectorLoaded shares the signature 0x597147B2 with the
// node-and-flag verbs although its first value is a sector.
struct TFVerbSectorFlag {
  TFSectorValue sector;
  int8_t flag;
};
// Five fields but four values in the script: entityClassWord has no descriptor of its own.
struct TFVerbCreateNode {
  uint32_t entityClassCrc;
  uint32_t entityClassWord;  // stays 0
  uint32_t classCrc;
  TFNodeValue parent;
  TFSectorValue sector;
};
// After the source come parent and sector, in the same order as at the end of TFVerbCreateNode.
struct TFVerbReplicateNode {
  TFNodeValue source;
  TFNodeValue parent;
  TFSectorValue sector;
};
// The two copy switches are independent bytes, so a script can ask for the orientation without the
// scale or the other way round.
struct TFVerbPlaceNode {
  TFNodeValue node;
  TFNodeValue target;
  int8_t copyOrientation;
  int8_t copyScale;
};
// One record serves faMoveNode, faScaleNode and faSetVelocity, all with the signature 0x6DF924F6,
// so a change made for one of them changes what the other two read.
struct TFVerbNodeVector {
  TFNodeValue node;
  // There is room for four floats, but the descriptor is the three-component fValueVector3.
  float vector[4];
  int8_t flag;
};
// Matches TFVerbNodeVector up to the vector and then differs: a one-byte order is followed by a
// full int, so the two records cannot stand in for each other.
struct TFVerbRotateNode {
  TFNodeValue node;
  float angles[4];
  int8_t order;
  int32_t simulationFlag;
};
struct TFVerbAttachNode {
  TFNodeValue child;
  TFNodeValue parent;
  uint32_t attachPoint;
  uint32_t flags;  // the attachment flags, one bit from each of the four ints the script gives
};
// As a C string, text has room for 127 characters and the terminator.
struct TFVerbDebugEcho {
  char text[128];
  uint8_t echoFlag;
};
// The two buffers differ in size: 31 characters fit in name and 127 in parameter, each with its
// terminator.
struct TFVerbTessaryEvent {
  char name[32];
  char parameter[128];
};
struct TFVerbNodeNodeInt {
  TFNodeValue node;
  TFNodeValue other;
  int32_t value;
};
// The field has the neutral name value because verbs of different purpose share the record:
// faIncrementNodeCounter and ffTestUserFlag both read their int here.
struct TFVerbNodeInt {
  TFNodeValue node;
  int32_t value;
};
struct TFVerbNodeIntInt {
  TFNodeValue node;
  int32_t first;
  int32_t second;
};
// Extends the values of TFVerbNodeNodeInt by a comparison code at the end. Both ints are int32_t,
// the type that fCompareByCode takes for its code.
struct TFVerbTestNodeCounter {
  TFNodeValue node;
  TFNodeValue other;
  int32_t value;
  int32_t comparison;
};
struct TFVerbNodeNodeFloat {
  TFNodeValue node;
  TFNodeValue other;
  float value;
};
struct TFVerbNodeFloat {
  TFNodeValue node;
  float value;
};
struct TFVerbNodeFloatFloat {
  TFNodeValue node;
  float first;
  float second;
};
// The float twin of TFVerbTestNodeCounter: the order is the same, and only the type of value
// differs. The comparison code stays an int.
struct TFVerbTestNodeTimer {
  TFNodeValue node;
  TFNodeValue other;
  float value;
  int32_t comparison;
};
struct TFVerbSetUserFlag {
  TFNodeValue node;
  int32_t bit;
  int8_t set;
};
// The ground byte stands between the two nodes, in the record and in the script alike, so other is
// the third value and not the second.
struct TFVerbIsInContact {
  TFNodeValue node;
  int8_t ground;
  TFNodeValue other;
};
// The material is given as a plain number and not as a name CRC, and no node is involved.
struct TFVerbMaterialFriction {
  int32_t material;
  float friction;
};
// The two leading words are read into the record because the script has them ahead of the sound's
// CRC. Without them the first of these words would be taken for soundCrc, and each later value
// would be off by two places.
struct TFVerbPlaySound2D {
  uint32_t unused[2];
  uint32_t soundCrc;
  uint8_t volume;
  int8_t a;
};
// Eleven values in the script. The placeholders at both ends, two words in front and two floats
// behind, keep the others in their places; node comes straight after the CRC.
struct TFVerbPlaySound3D {
  uint32_t unused[2];
  uint32_t soundCrc;
  TFNodeValue node;
  uint8_t volume;
  int8_t a;
  int8_t b;
  float nearDistance;
  float farDistance;
  float unusedFloats[2];
};
// Volume and fade time are unsigned bytes, so each can hold 0 to 255 and no fractions.
struct TFVerbStartAmbientSound {
  uint32_t unused[2];
  uint32_t soundCrc;
  uint8_t volume;
  uint8_t fadeTime;
};
// There is no volume here, so the fade time is the fourth value, where TFVerbStartAmbientSound has
// it as the fifth.
struct TFVerbStopAmbientSound {
  uint32_t unused[2];
  uint32_t soundCrc;
  uint8_t fadeTime;
};
// Four fixed slots of 128 bytes, 512 in all. The script gives all four, and a slot without a name
// is an empty string.
struct TFVerbSoundPackages {
  char names[4][128];
};
// The setting is a signed 32-bit int, while the three values behind it are unsigned bytes. All the
// reverb verbs below share this record and one signature, including those that change nothing.
struct TFVerbReverb {
  int32_t setting;
  uint8_t a, b, c;
};
struct TFVerbStreamGroup {
  char streamGroup[32];  // 31 characters at most
};
// The duration stands between amplitude and frequency. As all three are floats, swapping two of
// them in a script goes unnoticed by the types.
struct TFVerbCameraWobble {
  float amplitude;
  float duration;
  float frequency;
  int32_t mode;
};
// The references are node values and not sector values, although the verb that takes this record,
// faSetSectorsRequiredForRoom, has sectors in its name. The number of slots is fixed at four.
struct TFVerbRequiredSectors {
  TFNodeValue node;
  TFNodeValue references[4];
};
struct TFVerbWorld {
  TFResourceValue data;  // its deploy location read after the path
  char path[32];
};

// From here on each array lists a record's values in the order in which the script gives them,
// which need not be the order of the fields. A descriptor holds the field's offset, and for
// numbers a width in bytes and a default. The offsets come from offsetof, which the language fully
// supports only for standard-layout types, so the records must not gain virtual functions or base
// classes with data.
inline constexpr TFValueDescriptor fVerbNodeValues[] = {fValueNode(offsetof(TFVerbNode, node))};
// The width of 1 has to equal the size of the int8_t flag. A width of 4 would describe three bytes
// that do not belong to it.
inline constexpr TFValueDescriptor fVerbNodeFlagValues[] = {fValueNode(offsetof(TFVerbNodeFlag, node)),
                                                            fValueInt(offsetof(TFVerbNodeFlag, flag), 1, 0)};
inline constexpr TFValueDescriptor fVerbNodeNodeValues[] = {fValueNode(offsetof(TFVerbNodeNode, node)),
                                                            fValueNode(offsetof(TFVerbNodeNode, other))};
inline constexpr TFValueDescriptor fVerbSectorValues[] = {fValueSector(offsetof(TFVerbSector, sector))};
inline constexpr TFValueDescriptor fVerbSectorFlagValues[] = {fValueSector(offsetof(TFVerbSectorFlag, sector)),
                                                              fValueInt(offsetof(TFVerbSectorFlag, flag), 1, 0)};
// The two CRCs go through different descriptor kinds, fValueCrcWord and fValueHex8, so they are
// not interchangeable in the script even though both fields are uint32_t.
inline constexpr TFValueDescriptor fVerbCreateNodeValues[] = {
    fValueCrcWord(offsetof(TFVerbCreateNode, entityClassCrc), 0), fValueHex8(offsetof(TFVerbCreateNode, classCrc), 0),
    fValueNode(offsetof(TFVerbCreateNode, parent)), fValueSector(offsetof(TFVerbCreateNode, sector))};
inline constexpr TFValueDescriptor fVerbReplicateNodeValues[] = {fValueNode(offsetof(TFVerbReplicateNode, source)),
                                                                 fValueNode(offsetof(TFVerbReplicateNode, parent)),
                                                                 fValueSector(offsetof(TFVerbReplicateNode, sector))};
inline constexpr TFValueDescriptor fVerbPlaceNodeValues[] = {
    fValueNode(offsetof(TFVerbPlaceNode, node)), fValueNode(offsetof(TFVerbPlaceNode, target)),
    fValueInt(offsetof(TFVerbPlaceNode, copyOrientation), 1, 0), fValueInt(offsetof(TFVerbPlaceNode, copyScale), 1, 0)};
// The vector is one descriptor but three numbers, so the flag follows the third component.
inline constexpr TFValueDescriptor fVerbNodeVectorValues[] = {
    fValueNode(offsetof(TFVerbNodeVector, node)),
    fValueVector3(offsetof(TFVerbNodeVector, vector), 0.0f),
    fValueInt(offsetof(TFVerbNodeVector, flag), 1, 0)};
// The widths follow the record: 1 for order and 4 for simulationFlag.
inline constexpr TFValueDescriptor fVerbRotateNodeValues[] = {
    fValueNode(offsetof(TFVerbRotateNode, node)),
    fValueVector3(offsetof(TFVerbRotateNode, angles), 0.0f),
    fValueInt(offsetof(TFVerbRotateNode, order), 1, 0),
    fValueInt(offsetof(TFVerbRotateNode, simulationFlag), 4, 0)};
// Seven values fill four fields: the last four descriptors share the offset of flags, and each
// owns one bit of it. Script ints of 1, 0, 1, 0 give 0x80000000 | 0x20000000 = 0xA0000000, which
// means position and scale but neither orientation nor offset.
inline constexpr TFValueDescriptor fVerbAttachNodeValues[] = {
    fValueNode(offsetof(TFVerbAttachNode, child)),
    fValueNode(offsetof(TFVerbAttachNode, parent)),
    fValueHex8(offsetof(TFVerbAttachNode, attachPoint), 0),
    fValueFlagBit(offsetof(TFVerbAttachNode, flags), 0x80000000u),  // copy the position
    fValueFlagBit(offsetof(TFVerbAttachNode, flags), 0x40000000u),  // copy the orientation
    fValueFlagBit(offsetof(TFVerbAttachNode, flags), 0x20000000u),  // copy the scale
    fValueFlagBit(offsetof(TFVerbAttachNode, flags), 0x10000000u)};  // offset from the placement
// Taking the limit from sizeof of the member ties it to the buffer, so a longer text field needs
// no change here.
inline constexpr TFValueDescriptor fVerbDebugEchoValues[] = {
    fValueToken(offsetof(TFVerbDebugEcho, text), sizeof(TFVerbDebugEcho::text), ""),
    fValueUInt(offsetof(TFVerbDebugEcho, echoFlag), 1, 0)};
inline constexpr TFValueDescriptor fVerbTessaryEventValues[] = {
    fValueToken(offsetof(TFVerbTessaryEvent, name), sizeof(TFVerbTessaryEvent::name), ""),
    fValueToken(offsetof(TFVerbTessaryEvent, parameter), sizeof(TFVerbTessaryEvent::parameter), "")};
inline constexpr TFValueDescriptor fVerbNodeNodeIntValues[] = {fValueNode(offsetof(TFVerbNodeNodeInt, node)),
                                                               fValueNode(offsetof(TFVerbNodeNodeInt, other)),
                                                               fValueInt(offsetof(TFVerbNodeNodeInt, value), 4, 0)};
// A full 32-bit signed value, so a negative amount can be given.
inline constexpr TFValueDescriptor fVerbNodeIntValues[] = {fValueNode(offsetof(TFVerbNodeInt, node)),
                                                           fValueInt(offsetof(TFVerbNodeInt, value), 4, 0)};
inline constexpr TFValueDescriptor fVerbNodeIntIntValues[] = {fValueNode(offsetof(TFVerbNodeIntInt, node)),
                                                              fValueInt(offsetof(TFVerbNodeIntInt, first), 4, 0),
                                                              fValueInt(offsetof(TFVerbNodeIntInt, second), 4, 0)};
// The comparison comes after the value it applies to. TFVerbTestInputChannel has these two the
// other way round, so the arrays cannot be copied from each other blindly.
inline constexpr TFValueDescriptor fVerbTestNodeCounterValues[] = {
    fValueNode(offsetof(TFVerbTestNodeCounter, node)), fValueNode(offsetof(TFVerbTestNodeCounter, other)),
    fValueInt(offsetof(TFVerbTestNodeCounter, value), 4, 0),
    fValueInt(offsetof(TFVerbTestNodeCounter, comparison), 4, 0)};
inline constexpr TFValueDescriptor fVerbNodeNodeFloatValues[] = {
    fValueNode(offsetof(TFVerbNodeNodeFloat, node)), fValueNode(offsetof(TFVerbNodeNodeFloat, other)),
    fValueFloat(offsetof(TFVerbNodeNodeFloat, value), 0.0f)};
inline constexpr TFValueDescriptor fVerbNodeFloatValues[] = {fValueNode(offsetof(TFVerbNodeFloat, node)),
                                                             fValueFloat(offsetof(TFVerbNodeFloat, value), 0.0f)};
inline constexpr TFValueDescriptor fVerbNodeFloatFloatValues[] = {
    fValueNode(offsetof(TFVerbNodeFloatFloat, node)), fValueFloat(offsetof(TFVerbNodeFloatFloat, first), 0.0f),
    fValueFloat(offsetof(TFVerbNodeFloatFloat, second), 0.0f)};
inline constexpr TFValueDescriptor fVerbTestNodeTimerValues[] = {
    fValueNode(offsetof(TFVerbTestNodeTimer, node)), fValueNode(offsetof(TFVerbTestNodeTimer, other)),
    fValueFloat(offsetof(TFVerbTestNodeTimer, value), 0.0f),
    fValueInt(offsetof(TFVerbTestNodeTimer, comparison), 4, 0)};
// The bit is a number in a four-byte int and not a mask, and the byte behind it is the state to
// give that flag.
inline constexpr TFValueDescriptor fVerbSetUserFlagValues[] = {fValueNode(offsetof(TFVerbSetUserFlag, node)),
                                                               fValueInt(offsetof(TFVerbSetUserFlag, bit), 4, 0),
                                                               fValueInt(offsetof(TFVerbSetUserFlag, set), 1, 0)};
// The order node, ground, other repeats the record. Putting the two nodes together would make the
// reader take the ground value as a node.
inline constexpr TFValueDescriptor fVerbIsInContactValues[] = {fValueNode(offsetof(TFVerbIsInContact, node)),
                                                               fValueInt(offsetof(TFVerbIsInContact, ground), 1, 0),
                                                               fValueNode(offsetof(TFVerbIsInContact, other))};
inline constexpr TFValueDescriptor fVerbMaterialFrictionValues[] = {
    fValueInt(offsetof(TFVerbMaterialFriction, material), 4, 0),
    fValueFloat(offsetof(TFVerbMaterialFriction, friction), 0.0f)};
// The + 4 steps from unused[0] to unused[1], since a uint32_t has four bytes. The volume is read
// as unsigned: a byte holding 200 means 200, while the same byte in the signed field after it
// would mean -56.
inline constexpr TFValueDescriptor fVerbPlaySound2DValues[] = {
    fValueHex8(offsetof(TFVerbPlaySound2D, unused), 0), fValueHex8(offsetof(TFVerbPlaySound2D, unused) + 4, 0),
    fValueHex8(offsetof(TFVerbPlaySound2D, soundCrc), 0), fValueUInt(offsetof(TFVerbPlaySound2D, volume), 1, 0),
    fValueInt(offsetof(TFVerbPlaySound2D, a), 1, 0)};
// The trailing floats are listed although they are ignored. They belong to this entry's text, and
// leaving them unread would make the next entry start at the wrong value.
inline constexpr TFValueDescriptor fVerbPlaySound3DValues[] = {
    fValueHex8(offsetof(TFVerbPlaySound3D, unused), 0),
    fValueHex8(offsetof(TFVerbPlaySound3D, unused) + 4, 0),
    fValueHex8(offsetof(TFVerbPlaySound3D, soundCrc), 0),
    fValueNode(offsetof(TFVerbPlaySound3D, node)),
    fValueUInt(offsetof(TFVerbPlaySound3D, volume), 1, 0),
    fValueInt(offsetof(TFVerbPlaySound3D, a), 1, 0),
    fValueInt(offsetof(TFVerbPlaySound3D, b), 1, 0),
    fValueFloat(offsetof(TFVerbPlaySound3D, nearDistance), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySound3D, farDistance), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySound3D, unusedFloats), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySound3D, unusedFloats) + 4, 0.0f)};
// The same two placeholder words open the values of each sound verb that names a sound by CRC, so
// soundCrc is the third value in all four of these arrays.
inline constexpr TFValueDescriptor fVerbStartAmbientSoundValues[] = {
    fValueHex8(offsetof(TFVerbStartAmbientSound, unused), 0),
    fValueHex8(offsetof(TFVerbStartAmbientSound, unused) + 4, 0),
    fValueHex8(offsetof(TFVerbStartAmbientSound, soundCrc), 0),
    fValueUInt(offsetof(TFVerbStartAmbientSound, volume), 1, 0),
    fValueUInt(offsetof(TFVerbStartAmbientSound, fadeTime), 1, 0)};
inline constexpr TFValueDescriptor fVerbStopAmbientSoundValues[] = {
    fValueHex8(offsetof(TFVerbStopAmbientSound, unused), 0),
    fValueHex8(offsetof(TFVerbStopAmbientSound, unused) + 4, 0),
    fValueHex8(offsetof(TFVerbStopAmbientSound, soundCrc), 0),
    fValueUInt(offsetof(TFVerbStopAmbientSound, fadeTime), 1, 0)};
// The offsets step by the length of one slot: 0, 128, 256 and 384. These are literals and not
// sizeof expressions, so another slot length in TFVerbSoundPackages has to be carried into each of
// these lines by hand.
inline constexpr TFValueDescriptor fVerbSoundPackagesValues[] = {
    fValueToken(offsetof(TFVerbSoundPackages, names), 128, ""),
    fValueToken(offsetof(TFVerbSoundPackages, names) + 128, 128, ""),
    fValueToken(offsetof(TFVerbSoundPackages, names) + 256, 128, ""),
    fValueToken(offsetof(TFVerbSoundPackages, names) + 384, 128, "")};
inline constexpr TFValueDescriptor fVerbStreamGroupValues[] = {
    fValueToken(offsetof(TFVerbStreamGroup, streamGroup), sizeof(TFVerbStreamGroup::streamGroup), "")};
// Only the setting can be negative. The three bytes use fValueUInt, so values from 128 to 255 keep
// their sign.
inline constexpr TFValueDescriptor fVerbReverbValues[] = {
    fValueInt(offsetof(TFVerbReverb, setting), 4, 0), fValueUInt(offsetof(TFVerbReverb, a), 1, 0),
    fValueUInt(offsetof(TFVerbReverb, b), 1, 0), fValueUInt(offsetof(TFVerbReverb, c), 1, 0)};
inline constexpr TFValueDescriptor fVerbCameraWobbleValues[] = {
    fValueFloat(offsetof(TFVerbCameraWobble, amplitude), 0.0f),
    fValueFloat(offsetof(TFVerbCameraWobble, duration), 0.0f),
    fValueFloat(offsetof(TFVerbCameraWobble, frequency), 0.0f), fValueInt(offsetof(TFVerbCameraWobble, mode), 4, 0)};
// The step between references is sizeof(TFNodeValue), so the offsets stay right when that type
// changes its size. The number of slots is written out, though: a fifth reference needs a fifth
// line here.
inline constexpr TFValueDescriptor fVerbRequiredSectorsValues[] = {
    fValueNode(offsetof(TFVerbRequiredSectors, node)),
    fValueNode(offsetof(TFVerbRequiredSectors, references)),
    fValueNode(offsetof(TFVerbRequiredSectors, references) + sizeof(TFNodeValue)),
    fValueNode(offsetof(TFVerbRequiredSectors, references) + 2 * sizeof(TFNodeValue)),
    fValueNode(offsetof(TFVerbRequiredSectors, references) + 3 * sizeof(TFNodeValue))};
// The data resource's client is the verb's own (its deploy location is read after the path).
inline constexpr TFValueDescriptor fVerbWorldValues[] = {
    fValueHex8(offsetof(TFVerbWorld, data), 0), fValueToken(offsetof(TFVerbWorld, path), sizeof(TFVerbWorld::path), ""),
    fValueInt(offsetof(TFVerbWorld, data) + offsetof(TFResourceValue, location), 4, 0)};

// The mesh and the animation are two separate resources. The name CRC at the end picks the
// animation by name, and the word before it is read only to keep that CRC in its place.
struct TFVerbSetPropMesh {
  TFNodeValue node;
  TFResourceValue mesh;
  TFResourceValue animation;
  uint32_t unused;
  uint32_t animationNameCrc;
};
// The viewport comes first and the switch second; both are unsigned bytes, so no negative viewport
// number can be stored.
struct TFVerbEnableViewport {
  uint8_t viewport;
  uint8_t enable;
};
// The floats need alignment, so x normally lies at offset 4 and not at 1, right behind the
// viewport byte. The value array uses offsetof and does not depend on that padding.
struct TFVerbViewportArea {
  uint8_t viewport;
  float x, y, width, height;
};
// The list is an action list nested inside the verb's own values. Since the layer is used as a
// signed byte, its useful range is -128 to 127: a script value of 200 would act as -56.
struct TFVerbAddRenderCallback {
  uint32_t id;
  int32_t layer;  // used as a signed byte
  int32_t after;
  CFActionListEntry* list;
};
// Removal needs the id alone, so the layer and the list given when a callback was added are not
// repeated here.
struct TFVerbRemoveRenderCallback {
  uint32_t id;
};
// Named by its shape, as its fields have no meaning of their own: faEnableStencilShadows gives
// them theirs.
struct TFVerbTwoFloats {
  float first;
  float second;
};
// faDisableStencilShadows reads this int. Its script entry therefore has a value even though the
// verb turns something off, and leaving it out would shift whatever follows.
struct TFVerbIntensity {
  int32_t intensity;
};
// An ignored word stands between the node and the animation's CRC, as in TFVerbSetDefaultAnim, so
// the CRC is the third value in both.
struct TFVerbPlayAnim {
  TFNodeValue node;
  uint32_t unused;
  uint32_t animationCrc;
  int8_t a;
  int8_t b;
};
// Differs from TFVerbPlayAnim only at the end, with one signed byte in place of two.
struct TFVerbSetDefaultAnim {
  TFNodeValue node;
  uint32_t unused;
  uint32_t animationCrc;
  int8_t value;
};
// The spline comes first and the node that moves along it second, so the moving node is not the
// first value as a reader might expect.
struct TFVerbFollowSpline {
  TFNodeValue spline;
  TFNodeValue follower;
  int32_t positionMode;
  int32_t loopMode;
  float offset;
  float speed;
  int8_t orient;
};
// The comparison code precedes the threshold here, while the counter and timer tests have their
// reference value first.
struct TFVerbTestInputChannel {
  TFNodeValue node;
  int32_t channel;
  int32_t comparison;
  float threshold;
};
// The side is run-time state kept among the script values. Each script entry thus remembers its
// own last side, and two entries that test the same node and plane do not disturb each other.
// Resetting the block makes the next evaluation a first one again only if side goes back to -1.
struct TFVerbCrossedTriggerPlane {
  TFNodeValue node;
  TFNodeValue plane;
  int32_t direction;
  int8_t unbounded;
  int8_t side;  // -1 unknown until the first evaluation, then the side last seen
};
struct TFVerbNodeByte {
  TFNodeValue node;
  uint8_t value;
};
// The controller is found by two values together: the node leads to a system, and the key names
// one controller in it.
struct TFVerbControllerPower {
  TFNodeValue node;
  uint32_t controllerKey;  // the controller's name CRC in the node's system
  float power;
};
// Begins like TFVerbControllerPower but has an input node and a channel number in place of the
// fixed power.
struct TFVerbControllerPowerFromInput {
  TFNodeValue node;
  uint32_t controllerKey;
  TFNodeValue input;  // a controller node
  int32_t channel;
};
// A byte can hold up to 255, and the descriptors carry only offset, width and default. The limit
// of 127 is therefore not part of the layout.
struct TFVerbLightColour {
  TFNodeValue node;
  uint8_t red, green, blue;  // 0 to 127
  uint8_t alpha;             // kept, not used
};
// Shared by the To and From verbs of position and scale, so x and y are a position for two of them
// and a scale for the other two. Because only the low byte of the curve counts, 257 (0x101) acts
// as 1 and 255 as -1.
struct TFVerbTweenPair {
  TFNodeValue node;
  float x;
  float y;
  float duration;
  int32_t curve;  // its low byte, signed
  int8_t relative;
};
// Two pairs and two periods, in the order x1, y1, x2, y2, period1, period2, so the first pair is
// complete before the second begins. faAlterPosition and faAlterScale both use it.
struct TFVerbLoopPair {
  TFNodeValue node;
  float x1, y1, x2, y2;
  float period1, period2;
  int32_t curve;  // its low byte, signed
  int32_t loopMode;  // its low byte, signed
  int8_t relative;
};
// The one-number form of TFVerbTweenPair, shared by the To and From verbs of orientation and time.
// With one float fewer, the duration is the third value and not the fourth.
struct TFVerbTweenOne {
  TFNodeValue node;
  float value;
  float duration;
  int32_t curve;  // its low byte, signed
  int8_t relative;
};
// The one-number form of TFVerbLoopPair, for faAlterOrientation and faAlterTime. The two periods
// follow both values rather than alternating with them.
struct TFVerbLoopOne {
  TFNodeValue node;
  float value1, value2;
  float period1, period2;
  int32_t curve;  // its low byte, signed
  int32_t loopMode;  // its low byte, signed
  int8_t relative;
};
// Colours have no relative switch, unlike the other tween records, so the curve is the last value.
struct TFVerbTweenColour {
  TFNodeValue node;
  uint8_t colour[4];
  float duration;
  int32_t curve;  // its low byte, signed
};
// Both colours are complete before the periods start. As in TFVerbTweenColour there is no relative
// byte, and loopMode ends the record.
struct TFVerbLoopColour {
  TFNodeValue node;
  uint8_t colour1[4];
  uint8_t colour2[4];
  float period1, period2;
  int32_t curve;  // its low byte, signed
  int32_t loopMode;  // its low byte, signed
};

inline constexpr TFValueDescriptor fVerbEnableViewportValues[] = {
    fValueUInt(offsetof(TFVerbEnableViewport, viewport), 1, 0), fValueUInt(offsetof(TFVerbEnableViewport, enable), 1, 0)};
// Five values: the viewport, then the position and then the size.
inline constexpr TFValueDescriptor fVerbViewportAreaValues[] = {
    fValueUInt(offsetof(TFVerbViewportArea, viewport), 1, 0), fValueFloat(offsetof(TFVerbViewportArea, x), 0.0f),
    fValueFloat(offsetof(TFVerbViewportArea, y), 0.0f), fValueFloat(offsetof(TFVerbViewportArea, width), 0.0f),
    fValueFloat(offsetof(TFVerbViewportArea, height), 0.0f)};
// The action list has to stay last in the script. It brings entries of its own, so its length
// varies, while the three values before it have fixed places.
inline constexpr TFValueDescriptor fVerbAddRenderCallbackValues[] = {
    fValueHex8(offsetof(TFVerbAddRenderCallback, id), 0), fValueInt(offsetof(TFVerbAddRenderCallback, layer), 4, 0),
    fValueInt(offsetof(TFVerbAddRenderCallback, after), 4, 0),
    fValueActionList(offsetof(TFVerbAddRenderCallback, list))};
inline constexpr TFValueDescriptor fVerbRemoveRenderCallbackValues[] = {
    fValueHex8(offsetof(TFVerbRemoveRenderCallback, id), 0)};
inline constexpr TFValueDescriptor fVerbTwoFloatsValues[] = {fValueFloat(offsetof(TFVerbTwoFloats, first), 0.0f),
                                                            fValueFloat(offsetof(TFVerbTwoFloats, second), 0.0f)};
// Read at four bytes and signed, as the record declares it.
inline constexpr TFValueDescriptor fVerbIntensityValues[] = {fValueInt(offsetof(TFVerbIntensity, intensity), 4, 0)};
// The resources' clients are the verb's own: their deploy locations are read from the script.
inline constexpr TFValueDescriptor fVerbSetPropMeshValues[] = {
    fValueNode(offsetof(TFVerbSetPropMesh, node)),
    fValueResource(offsetof(TFVerbSetPropMesh, mesh), FRESCLIENT_ACTOR),
    fValueResource(offsetof(TFVerbSetPropMesh, animation), FRESCLIENT_ACTOR),
    fValueHex8(offsetof(TFVerbSetPropMesh, unused), 0),
    fValueHex8(offsetof(TFVerbSetPropMesh, animationNameCrc), 0)};
// The ignored word is listed between the node and the CRC because it stands there in the script.
inline constexpr TFValueDescriptor fVerbPlayAnimValues[] = {
    fValueNode(offsetof(TFVerbPlayAnim, node)), fValueHex8(offsetof(TFVerbPlayAnim, unused), 0),
    fValueHex8(offsetof(TFVerbPlayAnim, animationCrc), 0), fValueInt(offsetof(TFVerbPlayAnim, a), 1, 0),
    fValueInt(offsetof(TFVerbPlayAnim, b), 1, 0)};
inline constexpr TFValueDescriptor fVerbSetDefaultAnimValues[] = {
    fValueNode(offsetof(TFVerbSetDefaultAnim, node)), fValueHex8(offsetof(TFVerbSetDefaultAnim, unused), 0),
    fValueHex8(offsetof(TFVerbSetDefaultAnim, animationCrc), 0), fValueInt(offsetof(TFVerbSetDefaultAnim, value), 1, 0)};
// Two nodes, two ints, two floats and a byte: the offset along the spline comes before the speed.
inline constexpr TFValueDescriptor fVerbFollowSplineValues[] = {
    fValueNode(offsetof(TFVerbFollowSpline, spline)),         fValueNode(offsetof(TFVerbFollowSpline, follower)),
    fValueInt(offsetof(TFVerbFollowSpline, positionMode), 4, 0), fValueInt(offsetof(TFVerbFollowSpline, loopMode), 4, 0),
    fValueFloat(offsetof(TFVerbFollowSpline, offset), 0.0f),  fValueFloat(offsetof(TFVerbFollowSpline, speed), 0.0f),
    fValueInt(offsetof(TFVerbFollowSpline, orient), 1, 0)};
inline constexpr TFValueDescriptor fVerbTestInputChannelValues[] = {
    fValueNode(offsetof(TFVerbTestInputChannel, node)), fValueInt(offsetof(TFVerbTestInputChannel, channel), 4, 0),
    fValueInt(offsetof(TFVerbTestInputChannel, comparison), 4, 0),
    fValueFloat(offsetof(TFVerbTestInputChannel, threshold), 0.0f)};
// The side is the one number in these arrays whose default is not 0. Value-initialising the record
// would give 0, which would pass for a side already seen; -1 marks that there is none yet. The
// field must stay signed for this.
inline constexpr TFValueDescriptor fVerbCrossedTriggerPlaneValues[] = {
    fValueNode(offsetof(TFVerbCrossedTriggerPlane, node)), fValueNode(offsetof(TFVerbCrossedTriggerPlane, plane)),
    fValueInt(offsetof(TFVerbCrossedTriggerPlane, direction), 4, 0),
    fValueInt(offsetof(TFVerbCrossedTriggerPlane, unbounded), 1, 0),
    fValueInt(offsetof(TFVerbCrossedTriggerPlane, side), 1, -1)};
inline constexpr TFValueDescriptor fVerbNodeByteValues[] = {fValueNode(offsetof(TFVerbNodeByte, node)),
                                                            fValueUInt(offsetof(TFVerbNodeByte, value), 1, 0)};
inline constexpr TFValueDescriptor fVerbControllerPowerValues[] = {
    fValueNode(offsetof(TFVerbControllerPower, node)), fValueHex8(offsetof(TFVerbControllerPower, controllerKey), 0),
    fValueFloat(offsetof(TFVerbControllerPower, power), 0.0f)};
// The input node stands between the controller key and the channel, so the channel belongs to the
// input and not to the controller.
inline constexpr TFValueDescriptor fVerbControllerPowerFromInputValues[] = {
    fValueNode(offsetof(TFVerbControllerPowerFromInput, node)),
    fValueHex8(offsetof(TFVerbControllerPowerFromInput, controllerKey), 0),
    fValueNode(offsetof(TFVerbControllerPowerFromInput, input)),
    fValueInt(offsetof(TFVerbControllerPowerFromInput, channel), 4, 0)};
inline constexpr TFValueDescriptor fVerbLightColourValues[] = {
    fValueNode(offsetof(TFVerbLightColour, node)), fValueUInt(offsetof(TFVerbLightColour, red), 1, 0),
    fValueUInt(offsetof(TFVerbLightColour, green), 1, 0), fValueUInt(offsetof(TFVerbLightColour, blue), 1, 0),
    fValueUInt(offsetof(TFVerbLightColour, alpha), 1, 0)};
// The curve is read at its full four bytes even though only its low byte is used; a width of 1
// would no longer match the int32_t field.
inline constexpr TFValueDescriptor fVerbTweenPairValues[] = {
    fValueNode(offsetof(TFVerbTweenPair, node)),         fValueFloat(offsetof(TFVerbTweenPair, x), 0.0f),
    fValueFloat(offsetof(TFVerbTweenPair, y), 0.0f),     fValueFloat(offsetof(TFVerbTweenPair, duration), 0.0f),
    fValueInt(offsetof(TFVerbTweenPair, curve), 4, 0), fValueInt(offsetof(TFVerbTweenPair, relative), 1, 0)};
// Ten values, four of them for the two pairs. Both curve and loopMode are read as full ints, and
// relative is the only single byte.
inline constexpr TFValueDescriptor fVerbLoopPairValues[] = {
    fValueNode(offsetof(TFVerbLoopPair, node)),           fValueFloat(offsetof(TFVerbLoopPair, x1), 0.0f),
    fValueFloat(offsetof(TFVerbLoopPair, y1), 0.0f),      fValueFloat(offsetof(TFVerbLoopPair, x2), 0.0f),
    fValueFloat(offsetof(TFVerbLoopPair, y2), 0.0f),      fValueFloat(offsetof(TFVerbLoopPair, period1), 0.0f),
    fValueFloat(offsetof(TFVerbLoopPair, period2), 0.0f), fValueInt(offsetof(TFVerbLoopPair, curve), 4, 0),
    fValueInt(offsetof(TFVerbLoopPair, loopMode), 4, 0),  fValueInt(offsetof(TFVerbLoopPair, relative), 1, 0)};
inline constexpr TFValueDescriptor fVerbTweenOneValues[] = {
    fValueNode(offsetof(TFVerbTweenOne, node)), fValueFloat(offsetof(TFVerbTweenOne, value), 0.0f),
    fValueFloat(offsetof(TFVerbTweenOne, duration), 0.0f), fValueInt(offsetof(TFVerbTweenOne, curve), 4, 0),
    fValueInt(offsetof(TFVerbTweenOne, relative), 1, 0)};
// Eight values, two fewer than fVerbLoopPairValues, because each end of the loop is one float.
inline constexpr TFValueDescriptor fVerbLoopOneValues[] = {
    fValueNode(offsetof(TFVerbLoopOne, node)),           fValueFloat(offsetof(TFVerbLoopOne, value1), 0.0f),
    fValueFloat(offsetof(TFVerbLoopOne, value2), 0.0f),  fValueFloat(offsetof(TFVerbLoopOne, period1), 0.0f),
    fValueFloat(offsetof(TFVerbLoopOne, period2), 0.0f), fValueInt(offsetof(TFVerbLoopOne, curve), 4, 0),
    fValueInt(offsetof(TFVerbLoopOne, loopMode), 4, 0),  fValueInt(offsetof(TFVerbLoopOne, relative), 1, 0)};
// Adding 1, 2 and 3 to the offset reaches the single bytes of the array, so the script gives four
// separate numbers for a colour and not one packed word.
inline constexpr TFValueDescriptor fVerbTweenColourValues[] = {
    fValueNode(offsetof(TFVerbTweenColour, node)),
    fValueUInt(offsetof(TFVerbTweenColour, colour), 1, 0),
    fValueUInt(offsetof(TFVerbTweenColour, colour) + 1, 1, 0),
    fValueUInt(offsetof(TFVerbTweenColour, colour) + 2, 1, 0),
    fValueUInt(offsetof(TFVerbTweenColour, colour) + 3, 1, 0),
    fValueFloat(offsetof(TFVerbTweenColour, duration), 0.0f),
    fValueInt(offsetof(TFVerbTweenColour, curve), 4, 0)};
// Thirteen values: the node, eight colour bytes, two periods and two ints. The second colour
// starts again at its own offset instead of running on from colour1 + 4, so it does not depend on
// how the two arrays are packed.
inline constexpr TFValueDescriptor fVerbLoopColourValues[] = {
    fValueNode(offsetof(TFVerbLoopColour, node)),
    fValueUInt(offsetof(TFVerbLoopColour, colour1), 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour1) + 1, 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour1) + 2, 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour1) + 3, 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour2), 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour2) + 1, 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour2) + 2, 1, 0),
    fValueUInt(offsetof(TFVerbLoopColour, colour2) + 3, 1, 0),
    fValueFloat(offsetof(TFVerbLoopColour, period1), 0.0f),
    fValueFloat(offsetof(TFVerbLoopColour, period2), 0.0f),
    fValueInt(offsetof(TFVerbLoopColour, curve), 4, 0),
    fValueInt(offsetof(TFVerbLoopColour, loopMode), 4, 0)};

// Builds all three names from one word: VerbNode gives the layout VerbNodeLayout from the array
// fVerbNodeValues and the record TFVerbNode. A record or array that breaks this naming pattern
// does not compile here.
#define FVERB_LAYOUT(Parameters) \
  inline constexpr TFValueLayout Parameters##Layout = fCompiledValueLayout<f##Parameters##Values, TF##Parameters>();
// A new record needs its struct, its value array and a line here, in that order and ahead of the
// first verb that uses it. The verb classes take the layout by reference as a template argument,
// so it has to be an object with static storage, which inline constexpr at namespace scope
// provides.
FVERB_LAYOUT(VerbNode)
FVERB_LAYOUT(VerbNodeFlag)
FVERB_LAYOUT(VerbNodeNode)
FVERB_LAYOUT(VerbSector)
FVERB_LAYOUT(VerbSectorFlag)
FVERB_LAYOUT(VerbCreateNode)
FVERB_LAYOUT(VerbReplicateNode)
FVERB_LAYOUT(VerbPlaceNode)
FVERB_LAYOUT(VerbNodeVector)
FVERB_LAYOUT(VerbRotateNode)
FVERB_LAYOUT(VerbAttachNode)
FVERB_LAYOUT(VerbDebugEcho)
FVERB_LAYOUT(VerbTessaryEvent)
FVERB_LAYOUT(VerbNodeNodeInt)
FVERB_LAYOUT(VerbNodeInt)
FVERB_LAYOUT(VerbNodeIntInt)
FVERB_LAYOUT(VerbTestNodeCounter)
FVERB_LAYOUT(VerbNodeNodeFloat)
FVERB_LAYOUT(VerbNodeFloat)
FVERB_LAYOUT(VerbNodeFloatFloat)
FVERB_LAYOUT(VerbTestNodeTimer)
FVERB_LAYOUT(VerbSetUserFlag)
FVERB_LAYOUT(VerbIsInContact)
FVERB_LAYOUT(VerbMaterialFriction)
FVERB_LAYOUT(VerbPlaySound2D)
FVERB_LAYOUT(VerbPlaySound3D)
FVERB_LAYOUT(VerbStartAmbientSound)
FVERB_LAYOUT(VerbStopAmbientSound)
FVERB_LAYOUT(VerbSoundPackages)
FVERB_LAYOUT(VerbReverb)
FVERB_LAYOUT(VerbStreamGroup)
FVERB_LAYOUT(VerbCameraWobble)
FVERB_LAYOUT(VerbRequiredSectors)
FVERB_LAYOUT(VerbWorld)
FVERB_LAYOUT(VerbSetPropMesh)
FVERB_LAYOUT(VerbTwoFloats)
FVERB_LAYOUT(VerbIntensity)
FVERB_LAYOUT(VerbEnableViewport)
FVERB_LAYOUT(VerbViewportArea)
FVERB_LAYOUT(VerbAddRenderCallback)
FVERB_LAYOUT(VerbRemoveRenderCallback)
FVERB_LAYOUT(VerbPlayAnim)
FVERB_LAYOUT(VerbSetDefaultAnim)
FVERB_LAYOUT(VerbFollowSpline)
FVERB_LAYOUT(VerbTestInputChannel)
FVERB_LAYOUT(VerbCrossedTriggerPlane)
FVERB_LAYOUT(VerbNodeByte)
FVERB_LAYOUT(VerbLightColour)
FVERB_LAYOUT(VerbControllerPower)
FVERB_LAYOUT(VerbControllerPowerFromInput)
FVERB_LAYOUT(VerbTweenPair)
FVERB_LAYOUT(VerbLoopPair)
FVERB_LAYOUT(VerbTweenOne)
FVERB_LAYOUT(VerbLoopOne)
FVERB_LAYOUT(VerbTweenColour)
FVERB_LAYOUT(VerbLoopColour)
#undef FVERB_LAYOUT

// One verb: its parameter class, factory and implementation.
#define FENGINE_VERB(Base, Name, Script, Parameters, Signature)                                        \
  class CF##Name : public TFEngineVerbParms<Base, TF##Parameters, Parameters##Layout, Signature> {     \
   public:                                                                                             \
    const char* GetObjectName() const override { return Script; }                                      \
  };                                                                                                   \
  CFFunctionActionParms* Pbf##Name();                                                                  \
  int Name(CFFunctionActionParms* parms);
#define FENGINE_FUNCTION(Name, Script, Parameters, Signature) \
  FENGINE_VERB(CFFunctionActionParms, Name, Script, Parameters, Signature)
#define FENGINE_ACTION(Name, Script, Parameters, Signature) \
  FENGINE_VERB(CFActionListEntry, Name, Script, Parameters, Signature)

// Nodes, groups, attachments and motion.
FENGINE_FUNCTION(FfNodeExists, "ffNodeExists", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(FfNodeEnabled, "ffNodeEnabled", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(FfNodeVisible, "ffNodeVisible", VerbNode, 0x59724EB8u)
FENGINE_FUNCTION(FfConditionIsExecuting, "ffConditionIsExecuting", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaEnableNode, "faEnableNode", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaShowNode, "faShowNode", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaEnableActionList, "faEnableActionList", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaResetCondition, "faResetCondition", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaDeleteNode, "faDeleteNode", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaCreateNode, "faCreateNode", VerbCreateNode, 0x082B154Au)
FENGINE_ACTION(FaReplicateNode, "faReplicateNode", VerbReplicateNode, 0x9B8356FDu)
FENGINE_ACTION(FaPlaceNode, "faPlaceNode", VerbPlaceNode, 0xC4D641D6u)
FENGINE_ACTION(FaMoveNode, "faMoveNode", VerbNodeVector, 0x6DF924F6u)
FENGINE_ACTION(FaScaleNode, "faScaleNode", VerbNodeVector, 0x6DF924F6u)
FENGINE_ACTION(FaRotateNode, "faRotateNode", VerbRotateNode, 0x27CECD47u)
FENGINE_ACTION(FaCopyOrientation, "faCopyOrientation", VerbNodeNode, 0xBC1921D3u)
FENGINE_ACTION(FaSetVelocity, "faSetVelocity", VerbNodeVector, 0x6DF924F6u)
FENGINE_ACTION(FaAttachNode, "faAttachNode", VerbAttachNode, 0x441F12EEu)
FENGINE_ACTION(FaDetachNode, "faDetachNode", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaDebugEcho, "faDebugEcho", VerbDebugEcho, 0xDFD54C73u)
FENGINE_ACTION(FaTessaryEvent, "faTessaryEvent", VerbTessaryEvent, 0x917C6DEDu)

// Counters, timers and flags (the physics verbs are the simulation nodes', simulation/nodes/fSimulationVerbs.h).
FENGINE_ACTION(FaSetNodeCounter, "faSetNodeCounter", VerbNodeNodeInt, 0xDE73E62Eu)
FENGINE_ACTION(FaIncrementNodeCounter, "faIncrementNodeCounter", VerbNodeInt, 0xF9E99100u)
FENGINE_ACTION(FaRandomiseNodeCounter, "faRandomiseNodeCounter", VerbNodeIntInt, 0xBDBC8284u)
FENGINE_FUNCTION(FfTestNodeCounter, "ffTestNodeCounter", VerbTestNodeCounter, 0x492BDB5Au)
FENGINE_ACTION(FaSetNodeTimer, "faSetNodeTimer", VerbNodeNodeFloat, 0x1E9C82F2u)
FENGINE_ACTION(FaIncrementNodeTimer, "faIncrementNodeTimer", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(FaRandomiseNodeTimer, "faRandomiseNodeTimer", VerbNodeFloatFloat, 0xA0563153u)
FENGINE_ACTION(FaPauseNodeTimer, "faPauseNodeTimer", VerbNodeFlag, 0x597147B2u)
FENGINE_FUNCTION(FfTestNodeTimer, "ffTestNodeTimer", VerbTestNodeTimer, 0x942E0C51u)
FENGINE_ACTION(FaSetUserFlag, "faSetUserFlag", VerbSetUserFlag, 0x9B805FF7u)
FENGINE_FUNCTION(FfTestUserFlag, "ffTestUserFlag", VerbNodeInt, 0xE56B6F6Bu)

// Sound, cameras, portals, sectors and worlds.
FENGINE_ACTION(FaPlaySound2D, "faPlaySound2D", VerbPlaySound2D, 0xE80F6977u)
FENGINE_ACTION(FaPlaySound3D, "faPlaySound3D", VerbPlaySound3D, 0xB7EA5416u)
FENGINE_ACTION(FaStartAmbientSound, "faStartAmbientSound", VerbStartAmbientSound, 0x28E00DABu)
FENGINE_ACTION(FaStopAmbientSound, "faStopAmbientSound", VerbStopAmbientSound, 0x61B7F20Au)
FENGINE_ACTION(FaSetSoundPackages, "faSetSoundPackages", VerbSoundPackages, 0x30769056u)
FENGINE_ACTION(FaSetReverbGeneric, "faSetReverbGeneric", VerbReverb, 0x0968AE82u)
// The three variants keep the keys that stored scripts already use (FREVERB_VARIANT*_KEY); A does what
// "faSetReverbGeneric" does, B and C read their values and change nothing.
FENGINE_ACTION(FaSetReverbVariantA, "faSetReverbVariantA", VerbReverb, 0x0968AE82u)
FENGINE_ACTION(FaSetReverbPC, "faSetReverbPC", VerbReverb, 0x0968AE82u)
FENGINE_ACTION(FaSetReverbVariantB, "faSetReverbVariantB", VerbReverb, 0x0968AE82u)
FENGINE_ACTION(FaSetReverbVariantC, "faSetReverbVariantC", VerbReverb, 0x0968AE82u)
/// "faPushStreamGroup": the stream handler pushes the group of that name (made when missing, else one level up,
/// its streams held) with a fade of 1 s.
FENGINE_ACTION(FaPushStreamGroup, "faPushStreamGroup", VerbStreamGroup, 0xF9EA980Au)
/// "faPopStreamGroup": the stream handler ends the group's current level over 1 s; the name is matched as
/// written (bkStringCRC), so another letter case finds nothing.
FENGINE_ACTION(FaPopStreamGroup, "faPopStreamGroup", VerbStreamGroup, 0xF9EA980Au)
FENGINE_ACTION(FaEnableStencilShadows, "faEnableStencilShadows", VerbTwoFloats, 0x87CC467Du)
FENGINE_ACTION(FaDisableStencilShadows, "faDisableStencilShadows", VerbIntensity, 0x1C82FE6Bu)
FENGINE_ACTION(FaCameraWobble, "faCameraWobble", VerbCameraWobble, 0x73E080F6u)
FENGINE_ACTION(FaMakePortalPassable, "faMakePortalPassable", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaMakePortalTransparent, "faMakePortalTransparent", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaForceSectorLoaded, "faForceSectorLoaded", VerbSectorFlag, 0x597147B2u)
FENGINE_ACTION(FaLoadRequiredSectors, "faLoadRequiredSectors", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaSetSectorsRequiredForRoom, "faSetSectorsRequiredForRoom", VerbRequiredSectors, 0x334B22C1u)
FENGINE_FUNCTION(FfIsSectorLoaded, "ffIsSectorLoaded", VerbSector, 0x59724EB8u)
FENGINE_FUNCTION(FfAreRequiredSectorsLoaded, "ffAreRequiredSectorsLoaded", VerbNode, 0x59724EB8u)

// Property tweening of overlays.
FENGINE_ACTION(FaAlterToPosition, "faAlterToPosition", VerbTweenPair, 0x1477DB00u)
FENGINE_ACTION(FaAlterFromPosition, "faAlterFromPosition", VerbTweenPair, 0x1477DB00u)
FENGINE_ACTION(FaAlterPosition, "faAlterPosition", VerbLoopPair, 0x286FFF5Du)
FENGINE_ACTION(FaAlterToScale, "faAlterToScale", VerbTweenPair, 0x1477DB00u)
FENGINE_ACTION(FaAlterFromScale, "faAlterFromScale", VerbTweenPair, 0x1477DB00u)
FENGINE_ACTION(FaAlterScale, "faAlterScale", VerbLoopPair, 0x286FFF5Du)
FENGINE_ACTION(FaAlterToOrientation, "faAlterToOrientation", VerbTweenOne, 0xD486A76Cu)
FENGINE_ACTION(FaAlterFromOrientation, "faAlterFromOrientation", VerbTweenOne, 0xD486A76Cu)
FENGINE_ACTION(FaAlterOrientation, "faAlterOrientation", VerbLoopOne, 0x3E52FE6Fu)
FENGINE_ACTION(FaAlterToTime, "faAlterToTime", VerbTweenOne, 0xD486A76Cu)
FENGINE_ACTION(FaAlterFromTime, "faAlterFromTime", VerbTweenOne, 0xD486A76Cu)
FENGINE_ACTION(FaAlterTime, "faAlterTime", VerbLoopOne, 0x3E52FE6Fu)
FENGINE_ACTION(FaAlterToColour, "faAlterToColour", VerbTweenColour, 0xCCDA4B1Fu)
FENGINE_ACTION(FaAlterFromColour, "faAlterFromColour", VerbTweenColour, 0xCCDA4B1Fu)
FENGINE_ACTION(FaAlterColour, "faAlterColour", VerbLoopColour, 0x17294F21u)

// Cameras, viewports and render callbacks.
FENGINE_ACTION(FaSetActiveCamera, "faSetActiveCamera", VerbNodeByte, 0x999E236Eu)
FENGINE_ACTION(FaEnableViewport, "faEnableViewport", VerbEnableViewport, 0xD65C4646u)
FENGINE_ACTION(FaSetViewportArea, "faSetViewportArea", VerbViewportArea, 0x7F872519u)
FENGINE_ACTION(FaRemoveRenderCallback, "faRemoveRenderCallback", VerbRemoveRenderCallback, 0xF9EA980Au)

/// "faAddRenderCallback": an action list of its own, run each time the world draws a layer. The list is not
/// fixed up; freeing it takes its rows out of the world's table.
class CFFaAddRenderCallback
    : public TFEngineVerbParms<CFActionListEntry, TFVerbAddRenderCallback, VerbAddRenderCallbackLayout, 0x00354AB2u> {
 public:
  // This class is written out because FENGINE_ACTION produces one with nothing but GetObjectName,
  // while this verb also needs its own fix-up, its own FreeData and a field.
  const char* GetObjectName() const override { return "faAddRenderCallback"; }
  // Empty on purpose: without this override the fix-up of the base class would run for this verb.
  void PostLoadFixup(CFMode_World*) override {}
  // The world's table refers to the list while the callback is installed, so the rows have to go
  // before the list does; otherwise drawing a layer would run a list that no longer exists.
  void FreeData() override;
  // Null means that there are no rows to take out. A single pointer can remember one world only.
  CFMode_World* rowsWorld = nullptr;  // the world that took rows of this list, if any
};
// Declared with the names the macro would have produced, so its row in fEngineActionRows looks
// like the others.
CFFunctionActionParms* PbfFaAddRenderCallback();
int FaAddRenderCallback(CFFunctionActionParms* parms);

/// "faLoadWorld" and "faCloseWorld": the path, and the data resource they keep registered.
template <class Base>
class CFWorldVerb : public TFEngineVerbParms<Base, TFVerbWorld, VerbWorldLayout, 0xE5686661u> {
 public:
  // The two calls are a pair. The registered client is part of this verb's own parameter block, so
  // it has to be unregistered before the verb is destroyed, or the registration would outlive the
  // memory it refers to.
  void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) override;
  void UnregisterResourceClients() override;
};
// Loading and closing read identical values under one signature, 0xE5686661. What tells the two
// classes apart is the name they return and the implementation in their table row.
class CFFaLoadWorld : public CFWorldVerb<CFActionListEntry> {
 public:
  const char* GetObjectName() const override { return "faLoadWorld"; }
};
class CFFaCloseWorld : public CFWorldVerb<CFActionListEntry> {
 public:
  const char* GetObjectName() const override { return "faCloseWorld"; }
};
// The factories and implementations follow the macro's naming although the classes do not come
// from it.
CFFunctionActionParms* PbfFaLoadWorld();
int FaLoadWorld(CFFunctionActionParms* parms);
CFFunctionActionParms* PbfFaCloseWorld();
int FaCloseWorld(CFFunctionActionParms* parms);

/// A row for a renamed verb that keeps the key of its former name, which stored scripts hold.
constexpr TFSimpleVerbRow fVerbRowKeyed(const char* name, uint32_t key, TFVerbImplementation implementation,
                                        TFVerbFactory factory) {
  // The row wants its fields in the order implementation, key, factory, name, which is not the
  // order of the arguments. The name is stored as given and plays no part in the key:
  // faSetReverbVariantA always gets 0x2EC928A3.
  return {implementation, key, factory, name};
}

/// The keys of the reverb variants: those of the names they had, which stored scripts hold.
constexpr uint32_t FREVERB_VARIANTA_KEY = 0x2EC928A3u;
// Variants B and C need their keys and rows although they change nothing: a stored script that
// holds such an entry still needs a factory whose class reads its four values, so that the entry
// after it is read from the right place.
constexpr uint32_t FREVERB_VARIANTB_KEY = 0x7A7D6B49u;
constexpr uint32_t FREVERB_VARIANTC_KEY = 0xDD33DAEBu;

/// The node CRC that stands for the animating actor's node while an animation event plays.
constexpr uint32_t FVERB_ANIMATINGNODE = 0xDC26D74Au;

/// The engine's function rows and action rows, merged into the game's tables.
inline constexpr TFSimpleVerbRow fEngineFunctionRows[] = {
    fVerbRow("ffNodeExists", FfNodeExists, PbfFfNodeExists),
    fVerbRow("ffNodeEnabled", FfNodeEnabled, PbfFfNodeEnabled),
    fVerbRow("ffNodeVisible", FfNodeVisible, PbfFfNodeVisible),
    fVerbRow("ffConditionIsExecuting", FfConditionIsExecuting, PbfFfConditionIsExecuting),
    fVerbRow("ffTestNodeCounter", FfTestNodeCounter, PbfFfTestNodeCounter),
    fVerbRow("ffTestNodeTimer", FfTestNodeTimer, PbfFfTestNodeTimer),
    fVerbRow("ffTestUserFlag", FfTestUserFlag, PbfFfTestUserFlag),
    fVerbRow("ffIsSectorLoaded", FfIsSectorLoaded, PbfFfIsSectorLoaded),
    fVerbRow("ffAreRequiredSectorsLoaded", FfAreRequiredSectorsLoaded, PbfFfAreRequiredSectorsLoaded),
};
// Each row has to pair an implementation with the factory of the same verb. All implementations
// share one function type and all factories another, so the compiler accepts a mixed-up pair, and
// the implementation would then be given the wrong parameter block. Verbs declared with
// FENGINE_ACTION belong in this table, those declared with FENGINE_FUNCTION in the one above.
inline constexpr TFSimpleVerbRow fEngineActionRows[] = {
    fVerbRow("faEnableNode", FaEnableNode, PbfFaEnableNode),
    fVerbRow("faShowNode", FaShowNode, PbfFaShowNode),
    fVerbRow("faEnableActionList", FaEnableActionList, PbfFaEnableActionList),
    fVerbRow("faResetCondition", FaResetCondition, PbfFaResetCondition),
    fVerbRow("faDeleteNode", FaDeleteNode, PbfFaDeleteNode),
    fVerbRow("faCreateNode", FaCreateNode, PbfFaCreateNode),
    fVerbRow("faReplicateNode", FaReplicateNode, PbfFaReplicateNode),
    fVerbRow("faPlaceNode", FaPlaceNode, PbfFaPlaceNode),
    fVerbRow("faMoveNode", FaMoveNode, PbfFaMoveNode),
    fVerbRow("faScaleNode", FaScaleNode, PbfFaScaleNode),
    fVerbRow("faRotateNode", FaRotateNode, PbfFaRotateNode),
    fVerbRow("faCopyOrientation", FaCopyOrientation, PbfFaCopyOrientation),
    fVerbRow("faSetVelocity", FaSetVelocity, PbfFaSetVelocity),
    fVerbRow("faAttachNode", FaAttachNode, PbfFaAttachNode),
    fVerbRow("faDetachNode", FaDetachNode, PbfFaDetachNode),
    fVerbRow("faDebugEcho", FaDebugEcho, PbfFaDebugEcho),
    fVerbRow("faTessaryEvent", FaTessaryEvent, PbfFaTessaryEvent),
    fVerbRow("faSetNodeCounter", FaSetNodeCounter, PbfFaSetNodeCounter),
    fVerbRow("faIncrementNodeCounter", FaIncrementNodeCounter, PbfFaIncrementNodeCounter),
    fVerbRow("faRandomiseNodeCounter", FaRandomiseNodeCounter, PbfFaRandomiseNodeCounter),
    fVerbRow("faSetNodeTimer", FaSetNodeTimer, PbfFaSetNodeTimer),
    fVerbRow("faIncrementNodeTimer", FaIncrementNodeTimer, PbfFaIncrementNodeTimer),
    fVerbRow("faRandomiseNodeTimer", FaRandomiseNodeTimer, PbfFaRandomiseNodeTimer),
    fVerbRow("faPauseNodeTimer", FaPauseNodeTimer, PbfFaPauseNodeTimer),
    fVerbRow("faSetUserFlag", FaSetUserFlag, PbfFaSetUserFlag),
    fVerbRow("faPlaySound2D", FaPlaySound2D, PbfFaPlaySound2D),
    fVerbRow("faPlaySound3D", FaPlaySound3D, PbfFaPlaySound3D),
    fVerbRow("faStartAmbientSound", FaStartAmbientSound, PbfFaStartAmbientSound),
    fVerbRow("faStopAmbientSound", FaStopAmbientSound, PbfFaStopAmbientSound),
    fVerbRow("faSetSoundPackages", FaSetSoundPackages, PbfFaSetSoundPackages),
    fVerbRow("faSetReverbGeneric", FaSetReverbGeneric, PbfFaSetReverbGeneric),
    fVerbRowKeyed("faSetReverbVariantA", FREVERB_VARIANTA_KEY, FaSetReverbVariantA, PbfFaSetReverbVariantA),
    fVerbRow("faSetReverbPC", FaSetReverbPC, PbfFaSetReverbPC),
    fVerbRowKeyed("faSetReverbVariantB", FREVERB_VARIANTB_KEY, FaSetReverbVariantB, PbfFaSetReverbVariantB),
    fVerbRowKeyed("faSetReverbVariantC", FREVERB_VARIANTC_KEY, FaSetReverbVariantC, PbfFaSetReverbVariantC),
    fVerbRow("faPushStreamGroup", FaPushStreamGroup, PbfFaPushStreamGroup),
    fVerbRow("faPopStreamGroup", FaPopStreamGroup, PbfFaPopStreamGroup),
    fVerbRow("faEnableStencilShadows", FaEnableStencilShadows, PbfFaEnableStencilShadows),
    fVerbRow("faDisableStencilShadows", FaDisableStencilShadows, PbfFaDisableStencilShadows),
    fVerbRow("faCameraWobble", FaCameraWobble, PbfFaCameraWobble),
    fVerbRow("faMakePortalPassable", FaMakePortalPassable, PbfFaMakePortalPassable),
    fVerbRow("faMakePortalTransparent", FaMakePortalTransparent, PbfFaMakePortalTransparent),
    fVerbRow("faForceSectorLoaded", FaForceSectorLoaded, PbfFaForceSectorLoaded),
    fVerbRow("faLoadRequiredSectors", FaLoadRequiredSectors, PbfFaLoadRequiredSectors),
    fVerbRow("faSetSectorsRequiredForRoom", FaSetSectorsRequiredForRoom, PbfFaSetSectorsRequiredForRoom),
    fVerbRow("faAlterToPosition", FaAlterToPosition, PbfFaAlterToPosition),
    fVerbRow("faAlterFromPosition", FaAlterFromPosition, PbfFaAlterFromPosition),
    fVerbRow("faAlterPosition", FaAlterPosition, PbfFaAlterPosition),
    fVerbRow("faAlterToScale", FaAlterToScale, PbfFaAlterToScale),
    fVerbRow("faAlterFromScale", FaAlterFromScale, PbfFaAlterFromScale),
    fVerbRow("faAlterScale", FaAlterScale, PbfFaAlterScale),
    fVerbRow("faAlterToOrientation", FaAlterToOrientation, PbfFaAlterToOrientation),
    fVerbRow("faAlterFromOrientation", FaAlterFromOrientation, PbfFaAlterFromOrientation),
    fVerbRow("faAlterOrientation", FaAlterOrientation, PbfFaAlterOrientation),
    fVerbRow("faAlterToTime", FaAlterToTime, PbfFaAlterToTime),
    fVerbRow("faAlterFromTime", FaAlterFromTime, PbfFaAlterFromTime),
    fVerbRow("faAlterTime", FaAlterTime, PbfFaAlterTime),
    fVerbRow("faAlterToColour", FaAlterToColour, PbfFaAlterToColour),
    fVerbRow("faAlterFromColour", FaAlterFromColour, PbfFaAlterFromColour),
    fVerbRow("faAlterColour", FaAlterColour, PbfFaAlterColour),
    fVerbRow("faSetActiveCamera", FaSetActiveCamera, PbfFaSetActiveCamera),
    fVerbRow("faEnableViewport", FaEnableViewport, PbfFaEnableViewport),
    fVerbRow("faSetViewportArea", FaSetViewportArea, PbfFaSetViewportArea),
    fVerbRow("faRemoveRenderCallback", FaRemoveRenderCallback, PbfFaRemoveRenderCallback),
    fVerbRow("faAddRenderCallback", FaAddRenderCallback, PbfFaAddRenderCallback),
    fVerbRow("faLoadWorld", FaLoadWorld, PbfFaLoadWorld),
    fVerbRow("faCloseWorld", FaCloseWorld, PbfFaCloseWorld),
};
