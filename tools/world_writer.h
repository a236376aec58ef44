// Writer of world scripts (".fetm"): one list of values written as text
// (blank-separated tokens, "#" comments, quoted strings) or as tagged
// big-endian binary (tags 0-4 integers, 5 hex words, 6 floats, 7 strings,
// bare keywords as plain bytes and a blank). Fixtures name the values they
// write; the helpers lay out the records the world's readers take in order.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TFValueLayout;

namespace tools {

struct WorldValue {
  enum Kind { Int, Hex8, Float, Token, Quoted, Keyword, Comment, Newline };
  Kind kind = Int;
  int32_t integer = 0;
  int tag = -1;  // integers: the binary tag 0-4 to force, or -1 for the smallest that holds the value
  uint32_t word = 0;
  float real = 0.0f;
  std::string text;
};

/// One action-list entry's scheduling values (the parameters follow it).
struct WorldActionEntry {
  uint32_t key = 0;
  bool delayInTicks = false;
  uint32_t delay = 0;  // milliseconds, or ticks of 1/30 s
  bool intervalInTicks = false;
  uint32_t interval = 0;
  int32_t repeatCount = 1;
  bool forever = false;
  bool blocking = false;
  int32_t parameterCount = 0;  // values after the signature
  uint32_t signature = 0xFFFFFFFFu;
};

/// A placement: position, scale and rotation quaternion, in file order.
struct WorldPlacement {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

/// The attachment block of a node record.
struct WorldNodeAttachment {
  std::string target;
  std::string subNode;
  bool copyPosition = true;
  bool copyRotation = true;
  bool copyScale = false;
  bool hasOffset = false;
  WorldPlacement offset;
};

class WorldScriptWriter;
struct WorldClassRecord;
struct WorldAdvancedRecord;
struct WorldExpressionOperator;
struct WorldConditionRecord;
struct WorldHeader;
struct WorldBlock;
struct WorldSectorBlock;
struct WorldNode;
struct WorldPortalRecord;
struct WorldRoomRecord;
struct WorldSimulationRecord;
struct WorldPropRecord;
struct WorldSimBodyClass;
struct WorldSimSystemClass;
struct WorldSimObjectRecord;
struct WorldCollisionNodeRecord;
struct WorldJointRecord;
struct WorldCameraRecord;
struct WorldEffectRecord;
struct WorldControllerRecord;
struct WorldSectorClassRecord;
struct WorldTriggerRecord;
struct WorldGroupRecord;
struct WorldDataTableRecord;
struct WorldCellArrayRecord;
struct WorldLightRecord;
struct WorldLightMatrixRecord;
struct WorldSoundEmitterRecord;
struct WorldAudioStreamEmitterRecord;

/// A world node's own record (what follows its keyword, name, entity-class record and class name).
struct WorldNodeRecord {
  int32_t transformKind = 0;  // 0 none, 1 placed, 2 on a spline
  WorldPlacement placement;   // kind 1
  uint32_t splineCrc = 0;     // kind 2
  float splineDistance = 0.0f;
  bool boundsGiven = false;
  float boundsMin[3] = {-1.0f, -1.0f, -1.0f};
  float boundsMax[3] = {1.0f, 1.0f, 1.0f};
  bool enabled = true;
  bool shown = true;
  bool isStatic = false;
  bool runActionList = false;
  uint32_t fileFlags = 0;  // as written: bit i sets node flag bit 31 - i
  bool timerRuns = false;
  float timer = 0.0f;
  int32_t counter = 0;
  bool portalChecking = false;
  uint32_t secondRoomCrc = 0;
  bool skipUnlessVisible = false;
  bool skipUnlessRoomSeen = false;
  bool skipUnlessSectorInView = false;
  bool skipUnlessCurrentRoom = false;
  bool skipUnlessCurrentSector = false;
  bool skipUnlessPackageLoaded = false;
  bool alwaysVisible = false;
  int32_t actionCount = 0;           // entries in actions
  const WorldScriptWriter* actions = nullptr;  // the entries, each with its parameters
  bool hasAttachment = false;
  WorldNodeAttachment attachment;
};

class WorldScriptWriter {
 public:
  WorldScriptWriter& integer(int32_t value, int tag = -1);
  WorldScriptWriter& hex8(uint32_t value);
  WorldScriptWriter& real(float value);
  /// A string value: plain in text when it has no blank, quote or control byte (else quoted); tag 7 in binary.
  WorldScriptWriter& token(const std::string& text);
  /// Always quoted in text; tag 7 in binary.
  WorldScriptWriter& quoted(const std::string& text);
  /// Plain bytes in both encodings, followed by a blank in binary.
  WorldScriptWriter& keyword(const std::string& text);
  /// A "#" comment line in text; nothing in binary.
  WorldScriptWriter& comment(const std::string& text);
  /// A line break in text; nothing in binary.
  WorldScriptWriter& newline();

  /// An entity-class record's head: name, mode, node-class CRC, signature and the value count that follows.
  WorldScriptWriter& entityClass(const std::string& name, int32_t mode, uint32_t nodeClassCrc, uint32_t signature,
                                 int32_t valueCount);
  /// "<noentclass>".
  WorldScriptWriter& noEntityClass();
  /// An action-list entry up to its signature (the caller writes the parameters); version 123 and later.
  WorldScriptWriter& actionEntry(const WorldActionEntry& entry);
  /// An action-list entry with the entry's timing and a value for every field of the layout, distinct per field
  /// and seed (tools/world_writer_verbs.h); the token count and the parameters come from the layout.
  WorldScriptWriter& verbEntry(const WorldActionEntry& timing, const TFValueLayout& layout, int seed);
  /// A value for every field of the layout, distinct per field and seed, as verbEntry writes them.
  WorldScriptWriter& verbValues(const TFValueLayout& layout, int seed);
  /// A condition operand (type 0): key, token count, signature, a value for every field as verbEntry, trigger.
  WorldScriptWriter& verbOperand(uint32_t key, uint32_t signature, const TFValueLayout& layout, int seed,
                                 int32_t trigger = 0);

  /// A node's own record in file order.
  WorldScriptWriter& node(const WorldNodeRecord& record);
  /// What an advanced node reads after the node record.
  WorldScriptWriter& advanced(const WorldAdvancedRecord& record);
  /// An expression operator with its operands, nested operators included.
  WorldScriptWriter& expressionOperator(const WorldExpressionOperator& op);
  /// What a condition node reads after the node record, for a script of that version.
  WorldScriptWriter& condition(const WorldConditionRecord& record, int32_t version = 124);
  /// A portal's values after its advanced record.
  WorldScriptWriter& portal(const WorldPortalRecord& record);
  /// A room's values after its advanced record.
  WorldScriptWriter& room(const WorldRoomRecord& record);
  /// A camera node's values after its advanced record.
  WorldScriptWriter& camera(const WorldCameraRecord& record);
  /// An effect node's six values after its advanced record.
  WorldScriptWriter& effect(const WorldEffectRecord& record);
  /// An entity-class record with its values.
  WorldScriptWriter& classRecord(const WorldClassRecord& record);
  /// A simulation node's 33 values after the node record (world_writer_simulation.h).
  WorldScriptWriter& simulation(const WorldSimulationRecord& record);
  /// A prop's values after the advanced record; plainProp adds the trailing value of a "prop" node.
  WorldScriptWriter& prop(const WorldPropRecord& record, bool plainProp);
  /// A private CECSim* body-class record with all its values.
  WorldScriptWriter& simBodyClass(const WorldSimBodyClass& record);
  /// A private CECSimSystem* class record with all its values.
  WorldScriptWriter& simSystemClass(const WorldSimSystemClass& record);
  /// A simulation object's values after the node record: advanced, prop, kind and body.
  WorldScriptWriter& simulationObject(const WorldSimObjectRecord& record);
  /// A private (or shared) sector-class record with all its values (tools/world_writer_sectors.h).
  WorldScriptWriter& sectorClass(const WorldSectorClassRecord& record);
  /// Only the values of such a record.
  WorldScriptWriter& sectorValues(const WorldSectorClassRecord& record);
  /// A "controller" node's values after the node record (tools/world_writer_controller.h).
  WorldScriptWriter& controller(const WorldControllerRecord& record);
  /// A trigger volume's values after the node record, by shape (tools/world_writer_nodes.h).
  WorldScriptWriter& trigger(const WorldTriggerRecord& record);
  /// A group's capacity, count and member names after its advanced record.
  WorldScriptWriter& group(const WorldGroupRecord& record);
  /// A data table's row count and rows after the node record.
  WorldScriptWriter& dataTable(const WorldDataTableRecord& record);
  /// A cell array's sizes, ranges, template and cells after the node record.
  WorldScriptWriter& cellArray(const WorldCellArrayRecord& record);
  /// A dynamic light's values after its advanced record, by light type.
  WorldScriptWriter& light(const WorldLightRecord& record);
  /// A light matrix's deploy location and bounds after the node record.
  WorldScriptWriter& lightMatrix(const WorldLightMatrixRecord& record);
  /// A sound emitter's values after the node record (tools/world_writer_nodes.h).
  WorldScriptWriter& soundEmitter(const WorldSoundEmitterRecord& record);
  /// An audio-stream emitter's values after the node record.
  WorldScriptWriter& audioStreamEmitter(const WorldAudioStreamEmitterRecord& record);
  /// A collision-tree node's seven flag ints and division count after the node record.
  WorldScriptWriter& collisionNode(const WorldCollisionNodeRecord& record);
  /// A joint node's values after the node record.
  WorldScriptWriter& joint(const WorldJointRecord& record);
  WorldScriptWriter& header(const WorldHeader& header);
  /// "world" and its block.
  WorldScriptWriter& worldBlock(const WorldBlock& block);
  /// "sector" and its block, node list included.
  WorldScriptWriter& sectorBlock(const WorldSectorBlock& block);
  /// A node list: the count, then each node and its children's list.
  WorldScriptWriter& nodeList(const std::vector<WorldNode>& nodes);
  /// Another writer's values.
  WorldScriptWriter& append(const WorldScriptWriter& other);

  /// The script as text (its first byte is "#": text scripts begin with a comment).
  std::vector<uint8_t> text() const;
  /// The script as tagged binary.
  std::vector<uint8_t> binary() const;

  std::vector<WorldValue> values;
};

/// An entity-class record by its parts; an empty name writes "<noentclass>".
struct WorldClassRecord {
  std::string name;
  int32_t mode = 0;  // 1 private, 2 fills the shared instance, else a reference
  uint32_t nodeClassCrc = 0;
  uint32_t signature = 0;
  int32_t valueCount = 0;
  WorldScriptWriter values;
};

/// The advanced node's values after the node record.
struct WorldAdvancedRecord {
  bool layerPresent[4] = {};  // background, midground, foreground, extra
  int32_t layers[4] = {};
  uint32_t lightingMask = 0;
  uint32_t viewportMask = 0xFFFFFFFFu;
  bool hasDistanceLimit = false;
  float distance = 0.0f;
  const WorldClassRecord* renderState = nullptr;  // null: "<noentclass>"
  bool onlyInCurrentRoom = false;
};

/// An expression operand: a function call (type 0), a nested operator (type 2) or any other type (its type only).
struct WorldExpressionOperand {
  int32_t type = 0;
  uint32_t key = 0;                  // type 0: the function's key
  int32_t tokenCount = 1;            // type 0: the signature and the parameters
  uint32_t signature = 0xFFFFFFFFu;  // type 0
  const WorldScriptWriter* parameters = nullptr;  // type 0: tokenCount - 1 values, or null for none
  std::vector<WorldExpressionOperator> nested;  // type 2: the operator (its first element)
  int32_t trigger = 0;                          // 0 level, 1 inverted, 2 rising edge, 3 falling edge
};

/// An expression operator: kind (0 all, 1 any, 2 none, 3 one, 4 more than N, 5 fewer than N, 6 exactly N).
struct WorldExpressionOperator {
  int32_t kind = 0;
  int32_t n = 0;  // written for kinds 4 to 6
  int32_t trigger = 0;
  int32_t operandCount = -1;  // as declared; -1 writes the number of operands
  std::vector<WorldExpressionOperand> operands;
};

/// A condition node's values after the node record.
struct WorldConditionRecord {
  int32_t evaluationPass = 1;
  int32_t priority = 0;
  int32_t pollingMode = 0;      // 0 every call, 1 every N frames, 2 every T milliseconds
  int32_t pollingInterval = 0;  // written for modes 1 and 2
  int32_t repeatMode = 0;       // 0 always, 1 once, 2 N times
  int32_t repeatCount = 0;      // repeat mode 2: N, the re-arm unit (1 frames), the delay and restart when done
  int32_t rearmUnit = 0;
  int32_t rearmDelay = 0;
  bool restartWhenDone = false;
  WorldExpressionOperator expression;
  int32_t trueCount = 0;  // entries in trueList
  const WorldScriptWriter* trueList = nullptr;
  int32_t falseCount = 0;
  const WorldScriptWriter* falseList = nullptr;
  std::vector<std::pair<uint32_t, int32_t>> prerequisites;  // node name CRC, required state
};

/// The header: version, an unused token, format and data size.
struct WorldHeader {
  int32_t version = 124;
  std::string unused = "tessary";
  int32_t format = 2;
  int32_t dataSize = 0;
};

/// A render callback of the world block: a layer, before or after its nodes, and an action list.
struct WorldRenderCallback {
  int32_t layer = 0;
  bool after = false;
  int32_t entryCount = 0;
  WorldScriptWriter entries;
};

/// The world block in file order.
struct WorldBlock {
  bool ownHeapPool = false;
  bool sectorPackageOption = false;
  bool perSectorPackages = false;
  bool packageKeep = false;
  int32_t globalGroupKind = 0;
  int32_t sectorGroupKind = 0;
  std::string globalGroupName = "none";
  std::string sectorGroupName = "none";
  int32_t sectorGroupBlocks = 0;
  int32_t globalGroupSizeKB = 0;
  int32_t sectorGroupSizeKB = 0;
  int32_t spriteScratchQuads = 0;
  int32_t spriteRecords = 0;
  int32_t spriteBatchRecords = 0;
  float stored = 0.0f;
  int32_t vertices2D = 0;
  int32_t vertices3D = 0;
  int32_t rigLights = 0;
  std::string extraPackage;
  bool audioGroup = false;
  bool ownAudioGroup = false;
  int32_t audioBlocks = 0;
  int32_t audioSizeKB = 0;
  std::string audioGroupName;  // an existing group, without an own one
  std::vector<WorldRenderCallback> callbacks;
  float vectors[6] = {};
  int32_t sectorCount = 0;
};

struct WorldSprite {
  float position[3] = {};
  float width = 1.0f, height = 1.0f, angle = 0.0f;
  int32_t frame[2] = {};
  int32_t colour[4] = {127, 127, 127, 127};
  float parameter = 0.0f;
  uint32_t key = 0;
};

struct WorldSpriteBatch {
  uint32_t texture = 0;
  int32_t deployLocation = 0;  // written only with a texture
  int32_t blendMode = 0;
  std::vector<WorldSprite> sprites;
};

/// A portal's own values after the advanced record. Areas in file order: u min, v min, u max, v max.
struct WorldPortalRecord {
  float viewArea[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
  float lineArea[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
  int32_t axis = 0;
  bool transparentFront = true, transparentBack = true;
  bool passableFront = true, passableBack = true;
  std::string backRoom;
  bool chainBack = true;  // written as 0: views chain through the back room
  std::string frontRoom;
  bool chainFront = true;
  bool passing = false;
  std::string destination;  // written only when passing
  bool stopAfter = false;
  float closeDistance = 0.0f;
  float fadeDistance = 0.0f;
  int32_t fill[3] = {};  // written only with a fade distance
};

/// A room's own values after the advanced record; names become their lower-case CRCs.
struct WorldRoomRecord {
  int32_t ambient[3] = {};
  bool ambientSet = false;
  bool fogOn = false;
  int32_t fog[3] = {};
  float fogNear = 10.0f, fogFar = 1000.0f, changeTime = 0.0f;
  bool ownDisplay = false;
  int32_t flip[4] = {0, 0, 0, 127};
  std::vector<std::string> portals;
  std::string simulationParent;
  std::vector<std::string> requiredSectors;
  int32_t entryCount = 0;
  WorldScriptWriter entries;  // each entry with its parameters
  int32_t exitCount = 0;
  WorldScriptWriter exits;
};

/// A camera node's own values after the advanced record.
struct WorldCameraRecord {
  float fov = 1.0f;  // horizontal, radians
  float nearClip = 50.0f;
  float farClip = 50000.0f;
};

struct WorldEffectRecord {
  int32_t noLifetime = 0;
  int32_t repeat = 0;
  int32_t deleteWhenFinished = 0;
  float lifetime = 1.0f;  // seconds
  float startTime = 0.0f;
  float restartDelay = 0.0f;
};

/// The lower-case name CRC the engine matches node and sector names by (0 for an empty name).
uint32_t worldNameCrc(const std::string& name);

/// A node of a node list: keyword, name, entity class, class name, its record and its children.
struct WorldNode {
  std::string keyword = "node";
  std::string name;
  WorldClassRecord entityClass;
  std::string className;
  WorldNodeRecord record;  // not written for a dummy
  WorldScriptWriter own;   // the values the node's class reads after the node record
  std::vector<WorldNode> children;
};

/// A node of `keyword` placed at (x, y, z) by a transform of its own.
inline WorldNode placedNode(const std::string& keyword, const std::string& name, float x, float y, float z) {
  WorldNode n;
  n.keyword = keyword;
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  return n;
}

/// A sector block in file order, its node list last.
struct WorldSectorBlock {
  std::string name;
  WorldClassRecord entityClass;
  std::string className;
  int32_t ambient[3] = {};
  bool hasAmbient = false;
  bool fogOn = false;
  int32_t fogColour[3] = {};
  float fogNear = 10.0f, fogFar = 1000.0f, changeTime = 0.0f;
  bool ownDisplay = false;
  int32_t flip[4] = {0, 0, 0, 127};
  bool enabled = true;
  bool visible = true;
  bool packageNeeded = false;
  bool alwaysLoaded = false;
  bool visibilityOption1 = false;
  bool visibilityOption2 = false;
  bool needsPackage = false;
  int32_t packageOption = 0;
  bool usesReservedGroup = false;
  bool ownReservedGroup = false;
  uint32_t reservedGroup = 0;
  float vectors[6] = {};
  std::vector<WorldSpriteBatch> batches;
  std::vector<WorldNode> nodes;
};

/// A verb's key: the engine's name CRC of the name without blanks, A-Z folded to lower case.
uint32_t worldVerbKey(const std::string& name);

/// Reads a text script into values, kinds by spelling: "0x" and 8 hex digits a hex word, a number with a
/// decimal point or exponent a float, digits (optionally signed) an integer, a quoted string a string, any
/// other token a token; comments are dropped. False with error when a quoted string is not closed.
bool parseWorldText(const std::string& text, WorldScriptWriter* out, std::string* error);

}  // namespace tools
