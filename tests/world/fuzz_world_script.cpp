// Fuzz target for the world-script reader in both encodings. The first byte
// picks the encoding (bit 0: binary) and what is read: with bit 2 the rest is
// a whole script that a world mode reads (header, blocks, node lists), then
// balances, fixes up, evaluates its conditions for a few frames (its sectors
// loaded, unloaded and loaded again) and frees;
// otherwise the first byte seeds an order of single reads, entity-class
// records, action lists and expressions included, until the script ends or a
// read fails.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "game/entityclasses/effects/CECSuperNovaEffect.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/entityclasses/props/CECBobbingObjectClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/fStandardNodeVerbs.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/fuzz_world_run.h"
#include "tests/support/navmesh_generator.h"
#include "tests/support/node_subsystems.h"
#include "tools/name_crc.h"
#include "tools/world_writer.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_controller.h"
#include "tools/world_writer_decals.h"
#include "tools/world_writer_sectors.h"
#include "tools/world_writer_nodes.h"
#include "tools/world_writer_overlay.h"
#include "tools/world_writer_effects.h"
#include "tools/world_writer_particles.h"
#include "tools/world_writer_simulation.h"
#include "tools/world_writer_sky.h"
#include "tools/world_writer_spline.h"
#include "tools/world_writer_explosion.h"
#include "tools/world_writer_glows.h"
#include "tools/world_writer_halos.h"
#include "tools/world_writer_arcs.h"
#include "tools/world_writer_text.h"
#include "tools/world_writer_tints.h"
#include "tools/world_writer_leaves.h"
#include "tools/world_writer_trails.h"
#include "tools/world_writer_liquids.h"
#include "tools/world_writer_particle_variants.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldSector.h"
#include "world/TFExpression.h"
#include "world/fEngineVerbs.h"

namespace {
// An expression over the demo's function: an any of a rising edge, a nested counting operator and, depth levels
// further down, a chain of nested alls.
tools::WorldExpressionOperator seedExpression(int depth) {
  tools::WorldExpressionOperand ball;
  ball.key = tools::worldVerbKey("Demo Ball Right");
  tools::WorldExpressionOperator chain;
  chain.operands = {ball};
  for (int i = 0; i < depth; ++i) {
    tools::WorldExpressionOperand inner;
    inner.type = 2;
    inner.nested = {chain};
    inner.trigger = i % 4;
    chain = tools::WorldExpressionOperator{};
    chain.operands = {inner};
  }
  tools::WorldExpressionOperand rising = ball;
  rising.trigger = 2;
  tools::WorldExpressionOperand counting;
  counting.type = 2;
  tools::WorldExpressionOperator fewer;
  fewer.kind = 5;
  fewer.n = 2;
  fewer.operands = {ball, ball, ball};
  counting.nested = {fewer};
  tools::WorldExpressionOperand chained;
  chained.type = 2;
  chained.nested = {chain};
  tools::WorldExpressionOperand other;
  other.type = 7;
  tools::WorldExpressionOperator any;
  any.kind = 1;
  any.operands = {rising, counting, other, chained};
  return any;
}

// A condition node of the given repeat mode over seedExpression(depth), running the echo.
tools::WorldNode seedCondition(const char* name, int repeatMode, int depth, const tools::WorldScriptWriter* echo) {
  tools::WorldNode node;
  node.keyword = "condition";
  node.name = name;
  tools::WorldConditionRecord r;
  r.pollingMode = repeatMode;
  r.pollingInterval = 2;
  r.repeatMode = repeatMode;
  r.repeatCount = 3;
  r.rearmUnit = 1;
  r.rearmDelay = 2;
  r.expression = seedExpression(depth);
  r.trueCount = 1;
  r.trueList = echo;
  r.falseCount = 1;
  r.falseList = echo;
  r.prerequisites = {{tools::nameCrc("clock"), 1}};
  node.own.condition(r);
  return node;
}

// A simulation node over a bounded floor plane, a box, a compound of a sphere with a merged capsule, a divided
// collision tree of static boxes and joint nodes between them.
tools::WorldNode seedPhysics() {
  tools::WorldNode physics;
  physics.keyword = "simulation";
  physics.name = "Physics";
  tools::WorldSimulationRecord tuning;
  tuning.maxJoints = 2;
  physics.own.simulation(tuning);
  auto object = [](const char* name, const tools::WorldSimBodyClass& body, float y, int root,
                   const char* collision) {
    tools::WorldNode n;
    n.keyword = "simulation_object";
    n.name = name;
    n.record.transformKind = 1;
    n.record.placement.position[1] = y;
    tools::WorldSimObjectRecord r;
    r.body = body;
    r.compoundRoot = root;
    r.prop.collisionMesh = collision;
    n.own.simulationObject(r);
    return n;
  };
  tools::WorldSimBodyClass floor;
  floor.name = "SimBodyPlane";
  floor.bounded = 1;
  tools::WorldSimBodyClass box;
  box.anchored = 1;
  box.flags = 0x02000000u | 0x00800000u;  // pinned, even inertia
  tools::WorldSimBodyClass sphere;
  sphere.name = "SimBodySphere";
  tools::WorldSimBodyClass capsule;
  capsule.name = "SimBodyCapsule";
  capsule.rotation[1] = 90.0f;
  capsule.rotationAxis = 2;
  tools::WorldNode root = object("Root", sphere, 3.0f, 1, "<nomesh>");
  root.children = {object("Arm", capsule, 4.0f, 0, "<merged>")};
  // A roller ball steered by the "Pad" controller node.
  tools::WorldNode ball = object("Ball", sphere, 1.0f, 0, "<nomesh>");
  ball.className = "CFWorldNodeRollerBall";
  ball.entityClass.name = "VuzuRollerBall";
  ball.entityClass.mode = 1;
  ball.entityClass.signature = 0x02D39272u;
  ball.entityClass.valueCount = 2;
  ball.entityClass.values.real(8.0f).hex8(tools::nameCrc("pad"));
  // A divided collision tree over four static boxes, one of them under a nested tree.
  auto tree = [](const char* name, int division) {
    tools::WorldNode n;
    n.keyword = "collision_node";
    n.name = name;
    tools::WorldCollisionNodeRecord r;
    r.division = division;
    n.own.collisionNode(r);
    return n;
  };
  tools::WorldSimBodyClass shelf;
  shelf.dynamic = 0;
  tools::WorldNode inner = tree("Inner", 0);
  inner.children = {object("Shelf0", shelf, 0.5f, 0, "<nomesh>")};
  tools::WorldNode outer = tree("Shelves", 2);
  outer.entityClass.name = "Root Collision Node";  // a header alone
  outer.entityClass.mode = 1;
  outer.children = {inner, object("Shelf1", shelf, 0.5f, 0, "<nomesh>"), object("Shelf2", shelf, 0.5f, 0, "<nomesh>"),
                    object("Shelf3", shelf, 0.5f, 0, "<nomesh>")};
  // Joints: the box to the root sphere, a line with a break force from the world, a planar one by the camera.
  auto joint = [](const char* name, const tools::WorldJointRecord& r) {
    tools::WorldNode n;
    n.keyword = "joint";
    n.name = name;
    n.record.transformKind = 1;
    n.record.placement.position[1] = 4.0f;
    n.own.joint(r);
    return n;
  };
  tools::WorldJointRecord hold;
  hold.nodeA = tools::worldNameCrc("Box");
  hold.nodeB = tools::worldNameCrc("Root");
  tools::WorldJointRecord line;
  line.type = 12;
  line.nodeB = tools::worldNameCrc("Box");
  line.breakable = 1;
  line.breakForce = 50.0f;
  line.jointSize = 0.5f;
  line.angles[2] = 30.0f;
  line.parameters[0] = 2.0f;
  tools::WorldJointRecord planar;
  planar.type = 16;
  planar.nodeA = tools::worldNameCrc("Root");
  planar.rows = 0;
  planar.activationDistance = 10.0f;
  planar.axes[0] = 1;
  planar.axes[1] = 2;
  // System objects: a buoyancy pool and a rag doll from data the package does not hold.
  auto system = [](const char* name, const char* cls, const char* data) {
    tools::WorldNode n;
    n.keyword = "simulation_object";
    n.name = name;
    n.record.transformKind = 1;
    tools::WorldSimObjectRecord r;
    r.kind = 1;
    r.system.name = cls;
    r.system.size[0] = r.system.size[2] = 4.0f;
    r.system.torsoRadius = 0.3f;
    r.systemData = data;
    n.own.simulationObject(r);
    return n;
  };
  physics.children = {object("Floor", floor, 0.0f, 0, "<nomesh>"),
                      object("Box", box, 5.0f, 0, "<nomesh>"),
                      root,
                      outer,
                      joint("Hold", hold),
                      joint("Slide", line),
                      joint("Plane", planar),
                      system("Pool", "SimSystemBuoyancyBox", "none"),
                      system("Doll", "SimSystemRagDoll", "ragdoll"), ball};
  // Props of the prop-base, game-object and scenery classes and the player (115), each with a private class of
  // distinct values.
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (EFEntityClassId id : {64, 334, 282, 152, 201, 54, 115}) {
    tools::WorldNode prop = object("Prop", box, 2.0f, 0, "<nomesh>");
    prop.name += std::to_string(id);
    prop.entityClass = tools::worldEntityClassRecord(*table.factories[id], 1, id);
    physics.children.push_back(prop);
  }
  // The player's character of the game's defaults, steered by the "Pad" controller node, whose two channels
  // leave the player's buttons beyond its set.
  CFEntityClass* player = EntityClassFactory_MainCharacter();
  fMainCharacterSettings(player)->controllerNode.crc = tools::nameCrc("pad");
  tools::WorldNode snivvet = object("Snivvet", capsule, 1.0f, 0, "<nomesh>");
  snivvet.entityClass = tools::worldClassRecordOf(fMainCharacterDescriptor, 1,
                                                  static_cast<CECDescribedEntityClass*>(player)->Parameters());
  fDestroyEntityClass(player);
  physics.children.push_back(snivvet);
  // A second player in the side-on sections (level kind 2, where the shot aims), its arm and costume nodes
  // naming nothing.
  CFEntityClass* side = EntityClassFactory_MainCharacter();
  TECMainCharacterParameters* sideSettings = fMainCharacterSettings(side);
  sideSettings->controllerNode.crc = tools::nameCrc("pad");
  sideSettings->characterKind = 2;
  for (TFNodeValue& arm : sideSettings->stretchArmNode) arm.crc = tools::nameCrc("NoSuchArm");
  sideSettings->attackCostumeHead.crc = tools::nameCrc("NoSuchHead");
  tools::WorldNode sideOn = object("SnivvetSide", capsule, 1.0f, 0, "<nomesh>");
  sideOn.entityClass = tools::worldClassRecordOf(fMainCharacterDescriptor, 1,
                                                 static_cast<CECDescribedEntityClass*>(side)->Parameters());
  fDestroyEntityClass(side);
  physics.children.push_back(sideOn);
  return physics;
}

// Props: a lit, lightmapped crate of two levels with its own rig and its own shadow; an animated figure with a
// shadow mesh, its default clip and a draw distance; a tree-driven one sharing the shadow under it.
tools::WorldNode seedProps() {
  auto prop = [](const char* name, const tools::WorldPropRecord& r) {
    tools::WorldNode n;
    n.keyword = "prop";
    n.name = name;
    n.record.transformKind = 1;
    n.own.advanced(tools::WorldAdvancedRecord{}).prop(r, true);
    return n;
  };
  tools::WorldPropRecord crate;
  crate.lightmapped = 1;
  crate.levels = {{"<nomesh>", 0.0f}, {"crate.lmp", 0.0f}, {"crate.lmp02", 400.0f}};
  crate.castsShadow = 1;
  crate.lit = 1;
  crate.maxLights = 4;
  crate.ownLightingRig = 1;
  crate.ownAmbient = 1;
  crate.collisionMesh = "<merged>";
  tools::WorldPropRecord figure;
  figure.animationSlots = 4;
  figure.hasDrawDistance = true;
  figure.drawDistance = 80.0f;
  figure.levels = {{"figure", 0.0f}};
  figure.animation = "figure";
  figure.defaultAnimation = tools::nameCrc("walk");
  figure.defaultAnimFlag = 1;
  figure.castsShadow = 1;
  figure.shadowMesh = "shade";
  figure.spin = 1;
  figure.unscaledActor = 1;
  figure.collisionMesh = "ground";
  tools::WorldPropRecord tree = figure;
  tree.useAnimTree = 1;
  tree.animation = "<nomesh>";
  tools::WorldNode crateNode = prop("Crate", crate);
  crateNode.children = {prop("Figure", figure), prop("Tree", tree)};
  return crateNode;
}

// A controller node of two channels on the remote's stick (one read the other way round), with a stick over them.
tools::WorldNode seedPad() {
  tools::WorldControllerRecord r;
  tools::WorldControllerChannel x;
  x.name = "MoveX";
  x.bindings = {{321, 0, 0, 0}};
  tools::WorldControllerChannel y;
  y.name = "MoveY";
  y.autoRepeat = 1;
  y.repeatDelay = 0.3f;
  y.repeatPeriod = 0.05f;
  y.bindings = {{322, 0, 50, 1}, {20, 0, 0, 0}};
  r.channels = {x, y};
  r.sticks[0] = {0, 1, 0.25f};
  tools::WorldNode pad;
  pad.keyword = "controller";
  pad.name = "Pad";
  pad.own.controller(r);
  return pad;
}

// The standard nodes that hold places, sets and light: the four trigger shapes (the plane static), a group over
// them with a name that finds nothing, a data table and a cell array with classes of each kind, a point light
// confined to the group, a sun, a light matrix, a reference point, two grapple targets (one unplaced), the two
// emitters and a texture, box and mesh overlay.
std::vector<tools::WorldNode> seedStandardNodes() {
  auto node = [](const char* keyword, const char* name) {
    tools::WorldNode n;
    n.keyword = keyword;
    n.name = name;
    n.record.transformKind = 1;
    return n;
  };
  std::vector<tools::WorldNode> nodes;
  const char* shapes[] = {"trigger_box", "trigger_sphere", "trigger_plane", "trigger_beam"};
  const char* names[] = {"Zone", "Ball", "Sheet", "Ray"};
  for (int shape = 0; shape < 4; ++shape) {
    tools::WorldNode t = node(shapes[shape], names[shape]);
    tools::WorldTriggerRecord r;
    r.shape = shape;
    t.record.isStatic = shape == 2;
    t.own.trigger(r);
    nodes.push_back(t);
  }
  tools::WorldNode group = node("group", "Zones");
  tools::WorldGroupRecord members;
  members.capacity = 5;
  members.members = {"Zone", "Ball", "Sheet", "Nowhere"};
  group.own.advanced(tools::WorldAdvancedRecord{}).group(members);
  nodes.push_back(group);
  tools::WorldClassRecord settings;
  settings.name = "Demo Settings";
  settings.mode = 1;
  settings.signature = 0x0DE40020u;
  settings.valueCount = 2;
  settings.values.integer(5).hex8(1);
  tools::WorldNode table = node("datatable", "Table");
  tools::WorldDataTableRecord rows;
  rows.rows = {settings, tools::WorldClassRecord{}};
  table.own.dataTable(rows);
  nodes.push_back(table);
  tools::WorldNode cells = node("cellarray", "Cells");
  tools::WorldCellArrayRecord grid;
  grid.lastColumn = 1;
  grid.templateClass = settings;
  grid.templateClass.valueCount = 0;
  grid.templateClass.values = tools::WorldScriptWriter{};
  grid.cells.resize(2);
  for (tools::WorldCell& c : grid.cells) {
    c.flags[0] = 1;
    c.hasBlock = true;
    c.signature = settings.signature;
    c.tokenCount = 2;
    c.values.integer(3).hex8(2);
  }
  cells.own.cellArray(grid);
  nodes.push_back(cells);
  tools::WorldNode lamp = node("dynamic_light", "Lantern");
  tools::WorldLightRecord point;
  point.area = "Zones";
  lamp.own.advanced(tools::WorldAdvancedRecord{}).light(point);
  nodes.push_back(lamp);
  tools::WorldNode sun = node("dynamic_light", "Sun");
  tools::WorldLightRecord directional;
  directional.type = 1;
  directional.outerDistance = 100.0f;
  sun.own.advanced(tools::WorldAdvancedRecord{}).light(directional);
  nodes.push_back(sun);
  tools::WorldNode matrix = node("light_matrix", "Floor");
  matrix.own.lightMatrix(tools::WorldLightMatrixRecord{});
  nodes.push_back(matrix);
  tools::WorldNode spot = node("refpoint", "Spot");
  spot.own.advanced(tools::WorldAdvancedRecord{});
  nodes.push_back(spot);
  // Grapple targets for the arms' swing: one placed, one without a transform, which the arms pass over.
  for (const char* name : {"Grip", "GripNowhere"}) {
    tools::WorldNode grip = node("refpoint", name);
    grip.className = "CRefPointGrappleTarget";
    grip.entityClass =
        tools::worldEntityClassRecord(fRefPointGrappleTargetDescriptor, 1, 1);
    if (name[4] == 'N') grip.record.transformKind = 0;
    grip.own.advanced(tools::WorldAdvancedRecord{});
    nodes.push_back(grip);
  }
  tools::WorldNode chime = node("sound_emitter", "Chime");
  tools::WorldSoundEmitterRecord bell;
  bell.sound = "chime";
  bell.positionMode = 3;
  chime.own.soundEmitter(bell);
  nodes.push_back(chime);
  tools::WorldNode river = node("audiostream_emitter", "River");
  tools::WorldAudioStreamEmitterRecord water;
  water.stream = "river";
  water.group = "ambience";
  water.attenuationMode = 2;
  river.own.audioStreamEmitter(water);
  nodes.push_back(river);
  tools::WorldOverlayRecord frame;
  frame.width = 64.0f, frame.height = 32.0f, frame.anchorX = 0.5f, frame.anchorY = 0.5f;
  tools::WorldNode gauge = node("textureoverlay", "Gauge");
  tools::WorldTextureOverlayRecord dial;
  dial.texture = "dial";
  dial.uRight = 2.0f;
  tools::writeTextureOverlay(gauge.own, frame, dial);
  nodes.push_back(gauge);
  tools::WorldNode panel = node("textureboxoverlay", "Panel");
  tools::WorldTextureBoxOverlayRecord box;
  box.texture = "panel";
  box.borderSize = 40.0f;  // wider than half the panel
  tools::writeTextureBoxOverlay(panel.own, frame, box);
  nodes.push_back(panel);
  tools::WorldNode figure = node("meshoverlay", "Figure");
  tools::WorldMeshOverlayRecord turning;
  turning.animated = 1;
  turning.defaultAnimation = tools::nameCrc("spin");
  turning.levels = {{"figure", 0.0f}, {"<nomesh>", 100.0f}};
  tools::writeMeshOverlay(figure.own, frame, turning);
  nodes.push_back(figure);
  return nodes;
}

// A small world of two sectors: nodes with children, a dummy, entity-class records, an action list, condition
// nodes with nested expressions (one nested past the limit when tooDeep).
// Every action of the table as the every-verb test writes it, then bad entries: token counts of 0 and below, a
// wrong signature, an unknown key and a reserved verb with values; the number of entries in *count.
tools::WorldScriptWriter seedVocabularyList(int* count) {
  tools::WorldScriptWriter w;
  *count = 0;
  for (uint32_t i = 1; i < fSimpleActionRegistry->count; ++i, ++*count) {
    const TFSimpleVerbRow& row = fSimpleActionRegistry->rows[i];
    CFFunctionActionParms* block = row.factory();
    tools::WorldActionEntry timing;
    timing.key = row.key;
    timing.signature = block->layoutSignature;
    w.verbEntry(timing, block->parameterLayout ? *block->parameterLayout : TFValueLayout{nullptr, 0, 0}, int(i));
    delete block;
  }
  tools::WorldActionEntry bad;
  bad.key = tools::worldVerbKey("faSetUserFlag");
  for (int32_t n : {-1, -4}) {
    bad.parameterCount = n;
    w.actionEntry(bad);
    ++*count;
  }
  bad.parameterCount = 3;
  bad.signature = 0x0BADF00Du;
  w.actionEntry(bad).hex8(1).integer(2).integer(3);
  bad.key = 0x0BADF00Du;
  w.actionEntry(bad).hex8(1).integer(2).integer(3);
  bad.key = tools::worldVerbKey("Start Conversation");
  w.actionEntry(bad).hex8(1).quoted("two words").real(3.0f);
  // Camera values the actions refuse: a field of view past a half turn, a shake of negative strength.
  bad.key = tools::worldVerbKey("SetCameraFOV");
  bad.signature = 0x3906F5DCu;
  bad.parameterCount = 2;
  w.actionEntry(bad).hex8(tools::worldNameCrc("Lamp")).real(720.0f);
  bad.key = tools::worldVerbKey("DistanceScaledCameraWobble");
  bad.signature = 0xD051EECEu;
  bad.parameterCount = 8;
  w.actionEntry(bad).hex8(tools::worldNameCrc("Lamp")).hex8(tools::worldNameCrc("Clock")).real(-1.0f).real(-5.0f).real(1e30f)
      .real(-2.0f).real(0.0f).integer(2);
  // An objective slot past the 17 and a bloom whose colour and count bytes overflow.
  bad.key = tools::worldVerbKey("ShowHUDObjective");
  bad.signature = 0xBC1A28D9u;
  bad.parameterCount = 2;
  w.actionEntry(bad).integer(17).integer(1);
  bad.key = tools::worldVerbKey("Add New Bloom");
  bad.signature = 0xB2862959u;
  bad.parameterCount = 12;
  w.actionEntry(bad).real(0.0f).real(-1.0f).real(0.0f).integer(511).integer(-1).integer(256).integer(0).real(1e30f)
      .integer(300).integer(70000).integer(-70000).integer(1);
  *count += 7;
  // Names past their 31 characters, and audio package names that are no plain names on the disc.
  bad.key = tools::worldVerbKey("faPushStreamGroup");
  bad.signature = 0xF9EA980Au;
  bad.parameterCount = 1;
  w.actionEntry(bad).token(std::string(40, 'g'));
  bad.key = tools::worldVerbKey("faPopStreamGroup");  // a group never pushed, and the long one's cut name
  w.actionEntry(bad).token("NeverPushed");
  w.actionEntry(bad).token(std::string(40, 'g'));
  bad.key = tools::worldVerbKey("SetAudioPackages");
  bad.signature = 0x73860C9Au;
  bad.parameterCount = 6;
  w.actionEntry(bad).token(std::string(48, 'p')).token("..\\x").quoted("").token("a/b").quoted("").token("sfx");
  *count += 4;
  // Node and cutscene values to pass over: a node turned that no world holds, by huge angles; two nodes without
  // actors kept in step; a cut of negative time on the cutscene camera and on a node that is no cutscene actor.
  bad.key = tools::worldVerbKey("RotateNodeSafe");
  bad.signature = 0x6DF924F6u;
  bad.parameterCount = 5;
  w.actionEntry(bad).hex8(tools::worldNameCrc("Nowhere")).real(1e30f).real(-1e30f).real(0.0f).integer(-7);
  bad.key = tools::worldVerbKey("SynchroniseAnimation");
  bad.signature = 0xBC1921D3u;
  bad.parameterCount = 2;
  w.actionEntry(bad).hex8(tools::worldNameCrc("Lamp")).hex8(tools::worldNameCrc("Clock"));
  bad.key = tools::worldVerbKey("CutsceneCameraCut");
  bad.signature = 0xDC6D9AB7u;
  bad.parameterCount = 1;
  w.actionEntry(bad).real(-3.0f);
  bad.key = tools::worldVerbKey("CutsceneActorCut");
  bad.signature = 0x3906F5DCu;
  bad.parameterCount = 2;
  w.actionEntry(bad).hex8(tools::worldNameCrc("Lamp")).real(-60.0f);
  *count += 4;
  return w;
}

// Every condition as an operand of an any, then an unknown key and two conditions of a wrong signature.
tools::WorldExpressionOperator seedVocabularyExpression(std::vector<tools::WorldScriptWriter>* values) {
  tools::WorldExpressionOperator any;
  any.kind = 1;
  values->reserve(fSimpleFunctionRegistry->count);
  for (uint32_t i = 1; i < fSimpleFunctionRegistry->count; ++i) {
    const TFSimpleVerbRow& row = fSimpleFunctionRegistry->rows[i];
    CFFunctionActionParms* block = row.factory();
    const TFValueLayout layout = block->parameterLayout ? *block->parameterLayout : TFValueLayout{nullptr, 0, 0};
    tools::WorldExpressionOperand operand;
    operand.key = row.key;
    operand.signature = block->layoutSignature;
    operand.tokenCount = tools::worldVerbTokenCount(layout) + 1;
    operand.trigger = int32_t(i % 4);
    values->emplace_back().verbValues(layout, int(i));
    operand.parameters = &values->back();
    any.operands.push_back(operand);
    delete block;
  }
  values->emplace_back().hex8(1).integer(2);
  tools::WorldExpressionOperand odd;
  odd.tokenCount = 3;
  odd.parameters = &values->back();
  for (uint32_t key : {0x0BADF00Du, tools::worldVerbKey("ffTestUserFlag"), tools::worldVerbKey("IsCutsceneActive")}) {
    odd.key = key;
    odd.signature = 0x0BADF00Du;
    any.operands.push_back(odd);
  }
  return any;
}

tools::WorldScriptWriter seedWorld(bool tooDeep = false) {
  tools::WorldScriptWriter w;
  w.comment("seed").header(tools::WorldHeader{});
  tools::WorldBlock block;
  block.sectorCount = 2;
  block.stored = 1.0f;  // the world's scale
  block.spriteScratchQuads = 1;
  block.spriteRecords = 1;
  block.spriteBatchRecords = 1;
  w.worldBlock(block);
  tools::WorldClassRecord settings;
  settings.name = "Demo Settings";
  settings.mode = 2;
  settings.signature = 0x0DE40020u;
  settings.valueCount = 2;
  settings.values.integer(5).hex8(1);
  w.keyword("globalclasses").classRecord(settings).noEntityClass();
  tools::WorldSectorBlock world;
  world.name = "World";
  // The level's settings: a world sector with a start room, a help node and a music package.
  tools::WorldSectorClassRecord level;
  level.level.startRoom = tools::nameCrc("lamp");
  level.level.musicPackage = "music";
  level.normal.wibbleEnabled = 1;
  world.entityClass = tools::sectorClassRecord(level);
  world.batches.resize(1);
  world.batches[0].sprites.resize(1);
  tools::WorldNode lamp;
  lamp.name = "Lamp";
  lamp.record.transformKind = 1;
  lamp.record.hasAttachment = true;
  lamp.record.attachment.target = "Clock";
  tools::WorldNode marker;
  marker.keyword = "dummy";
  marker.name = "Marker";
  marker.entityClass.name = "Demo Settings";
  lamp.children.push_back(marker);
  tools::WorldScriptWriter actions;
  tools::WorldActionEntry echo;
  echo.key = tools::worldVerbKey("Demo Echo");
  echo.delay = 1000;
  echo.parameterCount = 1;
  echo.signature = 0x0DE40001u;
  actions.actionEntry(echo).token("tick");
  tools::WorldNode clock;
  clock.name = "Clock";
  clock.record.runActionList = true;
  clock.record.actionCount = 1;
  clock.record.actions = &actions;
  // A node running engine verbs every frame, one of them with a nested list.
  tools::WorldScriptWriter engine;
  auto verb = [&](const char* name, int parameters) -> tools::WorldScriptWriter& {
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey(name);
    e.forever = true;
    e.parameterCount = parameters;
    const TFSimpleVerbRow* row = fFindSimpleAction(e.key);
    CFFunctionActionParms* block = row ? row->factory() : nullptr;
    e.signature = block ? block->layoutSignature : 0xFFFFFFFFu;
    delete block;
    return engine.actionEntry(e);
  };
  const uint32_t lampCrc = tools::worldNameCrc("Lamp"), clockCrc = tools::worldNameCrc("Clock");
  verb("faMoveNode", 5).hex8(lampCrc).real(1.0f).real(0.0f).real(0.0f).integer(1);
  verb("faRotateNode", 6).hex8(lampCrc).real(0.0f).real(90.0f).real(0.0f).integer(0).integer(0);
  verb("faSetNodeCounter", 3).hex8(clockCrc).hex8(lampCrc).integer(5);
  verb("faAddRenderCallback", 4).hex8(7).integer(0).integer(1).integer(1);
  verb("faSetUserFlag", 3).hex8(clockCrc).integer(40).integer(1);  // the nested list's entry
  verb("faSetVelocity", 5).hex8(lampCrc).real(60.0f).real(0.0f).real(0.0f).integer(0);
  tools::WorldNode runner;
  runner.name = "Engine";
  runner.record.runActionList = true;
  runner.record.actionCount = 5;
  runner.record.actions = &engine;
  // Every verb, read, fixed up and freed; the list does not run, the condition evaluates every condition.
  tools::WorldNode vocabulary;
  vocabulary.name = "Vocabulary";
  const tools::WorldScriptWriter vocabularyList = seedVocabularyList(&vocabulary.record.actionCount);
  vocabulary.record.actions = &vocabularyList;
  std::vector<tools::WorldScriptWriter> operandValues;
  tools::WorldNode words = seedCondition("Words", 0, 0, &actions);
  words.own = tools::WorldScriptWriter{};
  tools::WorldConditionRecord wordsRecord;
  wordsRecord.expression = seedVocabularyExpression(&operandValues);
  words.own.condition(wordsRecord);
  world.nodes = {lamp, clock, runner, seedCondition("Watch", 2, 3, &actions),
                 seedCondition("Deep", 1, tooDeep ? FEXPR_MAXDEPTH + 1 : FEXPR_MAXDEPTH - 2, &actions),
                 seedPhysics(), seedPad(), vocabulary, words, seedProps()};
  // The sky box, a splash screen and a decal system, with limits to clamp.
  tools::WorldNode sky;
  sky.keyword = "skybox";
  sky.name = "Sky";
  tools::WorldSkyBoxRecord skyRecord;
  skyRecord.sun = skyRecord.glare = skyRecord.lens = 1;
  skyRecord.rotationPeriod = 60.0f;
  skyRecord.faces[0] = tools::worldNameCrc("top");
  sky.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSkyBox(sky.own, skyRecord);
  tools::WorldNode splash;
  splash.keyword = "splash";
  splash.name = "Splash";
  splash.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSplash(splash.own, tools::WorldSplashRecord{tools::worldNameCrc("title"), 1});
  tools::WorldNode decals;
  decals.keyword = "decalsystem";
  decals.name = "Decals";
  tools::WorldDecalSystemRecord decalRecord;
  decalRecord.maxVertices = 40000;
  decalRecord.maxDecals = 30;
  decalRecord.blockSize = 9;
  decalRecord.facingUpdatesPerSecond = 0;
  decals.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeDecalSystem(decals.own, decalRecord);
  world.nodes.insert(world.nodes.end(), {sky, splash, decals});
  // A halo, a laser with a halo as its impact child, and a shockwave, with their own blocks.
  tools::WorldNode beam = tools::lazerNode("Beam", tools::lazerDefaults(), 0.0f, 0.0f, 0.0f);
  beam.children.push_back(tools::haloNode("BeamHalo", tools::haloDefaults(), 0.0f, 0.0f, 0.0f));
  world.nodes.insert(world.nodes.end(), {tools::haloNode("Halo", tools::haloDefaults(), 0.0f, 50.0f, 0.0f), beam,
                                         tools::shockwaveNode("Wave", tools::shockwaveDefaults(), 0.0f, 0.0f, 0.0f)});
  // A chain of far too many points and a length below 0 hanging from the halo, and one of no points hanging
  // from itself.
  {
    TECChainEffectParameters many = tools::chainDefaults(), none = tools::chainDefaults();
    many.pointCount = 100000, many.chainLength = -5.0f, many.anchor.crc = tools::worldNameCrc("Halo");
    none.pointCount = 0, none.stretchFrames = -1, none.anchor.crc = tools::worldNameCrc("SelfChain");
    world.nodes.insert(world.nodes.end(), {tools::chainNode("Chain", many, 0.0f, 0.0f, 0.0f),
                                           tools::chainNode("SelfChain", none, 0.0f, 20.0f, 0.0f)});
  }
  // An arc of one point seeking a conductor, a ladder on rails of which one is missing and with no climb time,
  // and super novas of no spoke life and of a type that is neither rays nor glow.
  {
    TECElectricEffectParameters arc = tools::electricDefaults();
    arc.pointsPerArc = 1, arc.conductorSearchRadius = 1000.0f;
    TECJacobsLadderEffectParameters ladder = tools::ladderDefaults();
    ladder.climbTime = 0.0f, ladder.startRail1.crc = ladder.startRail2.crc = tools::worldNameCrc("Conductor");
    ladder.endRail1.crc = tools::worldNameCrc("Halo"), ladder.endRail2.crc = tools::worldNameCrc("NoSuchRail");
    TECSuperNovaEffectParameters rays = tools::superNovaDefaults(), odd = tools::superNovaDefaults();
    rays.minLife = rays.maxLife = 0.0f, rays.collapse = 1, rays.spread = 90.0f;
    odd.type = 5, odd.spokeCount = 255;
    world.nodes.insert(world.nodes.end(),
                       {tools::electricNode("Arc", arc, 0.0f, 0.0f, 0.0f), tools::conductorNode("Conductor", 0.0f, 0, 0, 9),
                        tools::ladderNode("Ladder", ladder, 0.0f, 0.0f, 0.0f),
                        tools::superNovaNode("Nova", rays, 0.0f, 0.0f, 0.0f), tools::superNovaNode("OddNova", odd, 0, 0, 0)});
  }
  // Two rooms joined by a fading portal, one with an entry list.
  tools::WorldNode front;
  front.keyword = "room";
  front.name = "Front";
  tools::WorldRoomRecord frontRoom;
  frontRoom.portals = {"Gate"};
  frontRoom.requiredSectors = {"Hall"};
  frontRoom.entryCount = 1;
  frontRoom.entries.actionEntry(echo).token("in");
  front.own.advanced(tools::WorldAdvancedRecord{}).room(frontRoom);
  tools::WorldNode back = front;
  back.name = "Back";
  tools::WorldRoomRecord backRoom;
  backRoom.portals = {"Gate", "Nowhere"};
  back.own = tools::WorldScriptWriter{};
  back.own.advanced(tools::WorldAdvancedRecord{}).room(backRoom);
  tools::WorldNode gate;
  gate.keyword = "portal";
  gate.name = "Gate";
  gate.record.transformKind = 1;
  tools::WorldPortalRecord gateRecord;
  gateRecord.frontRoom = "Front";
  gateRecord.backRoom = "Back";
  gateRecord.passing = true;
  gateRecord.destination = "Door";
  gateRecord.closeDistance = 20.0f;
  gateRecord.fadeDistance = 10.0f;
  gate.own.advanced(tools::WorldAdvancedRecord{}).portal(gateRecord);
  // A camera node with its record.
  tools::WorldNode eye;
  eye.keyword = "camera";
  eye.name = "Eye";
  eye.record.transformKind = 1;
  eye.own.advanced(tools::WorldAdvancedRecord{}).camera(tools::WorldCameraRecord{});
  // Effects placed running: one repeating, one that deletes itself when its lifetime ends.
  tools::WorldNode glow;
  glow.keyword = "effect";
  glow.name = "Glow";
  tools::WorldEffectRecord glowRecord;
  glowRecord.repeat = 1;
  glowRecord.lifetime = 0.05f;
  glowRecord.restartDelay = 0.02f;
  glow.own.advanced(tools::WorldAdvancedRecord{}).effect(glowRecord);
  tools::WorldNode flash = glow;
  flash.name = "Flash";
  tools::WorldEffectRecord flashRecord;
  flashRecord.deleteWhenFinished = 1;
  flashRecord.lifetime = 0.02f;
  flash.own = tools::WorldScriptWriter{};
  flash.own.advanced(tools::WorldAdvancedRecord{}).effect(flashRecord);
  // The simpler effects with their class records: a bolt from the door to the eye, a trail and sparks.
  auto simpleEffect = [](const char* name, const char* nodeClass, const tools::WorldClassRecord& c) {
    tools::WorldNode n;
    n.keyword = "effect";
    n.name = name;
    n.className = nodeClass;
    n.entityClass = c;
    n.record.transformKind = 1;
    tools::WorldEffectRecord r;
    r.noLifetime = 1;
    n.own.advanced(tools::WorldAdvancedRecord{}).effect(r);
    return n;
  };
  tools::WorldSingleElectricityEffectClass boltClass;
  boltClass.startNode = "Door";
  boltClass.endNode = "Eye";
  tools::WorldSingleTrailEffectClass trailClass;
  trailClass.pointInterval = 0.01f;
  trailClass.randomVelocity[1] = 5.0f;
  tools::WorldSparkEffectClass sparkClass;
  sparkClass.maxSparks = 8;
  sparkClass.emitInterval = 0.01f;
  sparkClass.evenSpread = 1;
  sparkClass.spreadAngleX = 90.0f;
  tools::WorldSectorBlock hall;
  hall.name = "Hall";
  tools::WorldSectorClassRecord hallClass;
  hallClass.world = false;
  hallClass.normal.musicExcitement = 1;
  hall.entityClass = tools::sectorClassRecord(hallClass);
  hall.nodes.resize(1);
  hall.nodes[0].name = "Door";
  hall.nodes[0].record.transformKind = 1;
  hall.nodes.push_back(front);
  hall.nodes.push_back(back);
  hall.nodes.push_back(gate);
  hall.nodes.push_back(eye);
  hall.nodes.push_back(glow);
  hall.nodes.push_back(flash);
  {
    // A caption placed running, with text, a flash and sparkles, its values past their tables.
    TECTextEffectParameters v = tools::textEffectDefaults();
    v.animationMode = 7, v.textStyle = 12, v.flashTextureRepeats = 0, v.sparkleDrag = 1.5f;
    v.stringId = bkStringCRC("POW", 0);
    v.flashFrontTexture.nameCrc = 0x70000001u;
    v.sparkleTexture.nameCrc = 0x70000003u;
    tools::WorldEffectRecord life;
    life.repeat = 1, life.lifetime = 0.05f, life.restartDelay = 0.02f;
    hall.nodes.push_back(tools::textEffectNode("Caption", v, 0.0f, 0.0f, 0.0f, true, life));
  }
  for (const tools::WorldNode& n : seedStandardNodes()) hall.nodes.push_back(n);
  hall.nodes.push_back(
      simpleEffect("Bolt", "CFWorldNodeElectricityEffect", tools::singleElectricityEffectClass(boltClass)));
  hall.nodes.push_back(simpleEffect("Trail", "CFWorldNodeSingleTrailEffect", tools::singleTrailEffectClass(trailClass)));
  hall.nodes.push_back(simpleEffect("Sparks", "CFWorldNodeSparkEffect", tools::sparkEffectClass(sparkClass)));
  // The trigger boxes' classes on boxes; the door's, the intersecting prop's, the leaf pile's, the platforms' and
  // the sprint block's and the interactive objects' on plain nodes; each with a distinct value in every field.
  auto classRecord = [](const TFEntityClassDescriptor& d, int seed) {
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    const TFValueLayout layout{rows.data(), int(rows.size()), d.blockSize};
    tools::WorldClassRecord c;
    c.name = d.name;
    c.mode = 1;
    c.nodeClassCrc = d.nodeClassCrc;
    c.signature = d.signature;
    c.valueCount = tools::worldVerbTokenCount(layout);
    c.values.verbValues(layout, seed);
    return c;
  };
  int boxSeed = 40;
  for (const TFEntityClassDescriptor* d : {&fTriggerBoxDescriptor, &fTriggerBoxCheckpointDescriptor,
                                           &fTriggerBoxDeathboxDescriptor, &fTriggerBoxOperatorDescriptor,
                                           &fTriggerBoxCameraHintDescriptor}) {
    const std::string name = "Box" + std::to_string(boxSeed);
    hall.nodes.push_back(tools::worldTriggerBoxNode(name, classRecord(*d, boxSeed), {float(boxSeed), 0.0f, 0.0f}));
    ++boxSeed;
  }
  // The game camera nodes with seeded class values: distances, heights and angles their fix-up checks, the spline
  // camera naming its manager and the transition camera.
  for (EFEntityClassId id : {166, 268, 275, 280, 315, 364}) {
    const std::string name = "Camera" + std::to_string(boxSeed);
    const TFEntityClassDescriptor& d = *fGameEntityClassTable().factories[id];
    hall.nodes.push_back(tools::worldCameraNode(name, d.nodeClassName, classRecord(d, boxSeed),
                                                {float(boxSeed), 50.0f, 0.0f}, tools::WorldCameraRecord{}));
    ++boxSeed;
  }
  // The driving camera with seeded distances and rates (its rates kept to 0 to 5 at fix-up).
  hall.nodes.push_back(tools::worldCameraNode("DrivingCamera", fDrivingCameraDescriptor.nodeClassName,
                                              classRecord(fDrivingCameraDescriptor, boxSeed),
                                              {float(boxSeed), 50.0f, 0.0f}, tools::WorldCameraRecord{}));
  ++boxSeed;
  for (const TFEntityClassDescriptor* d :
       {&fSmartDoorDescriptor, &fIntersectingPropDescriptor, &fLeafPileDescriptor, &fMotionControlledObjectDescriptor,
        &fObjectMoverDescriptor, &fPowerGeneratorDescriptor, &fWindmillDescriptor, &fHitChargerDescriptor,
        &fCannonDescriptor, &fProjectileDescriptor, &fRooftopProjectileDescriptor, &fPlatformDescriptor,
        &fSplinePlatformDescriptor,
        &fRotatingPlatformDescriptor, &fSeeSawPlatformDescriptor, &fSprintBlockDescriptor,
        &fLiftPlatformDescriptor, &fSlowdownLiftPlatformDescriptor, &fBouncyLiftPlatformDescriptor,
        &fCrumblingPlatformDescriptor, &fTemporaryPlatformDescriptor, &fMotionVectorPlatformDescriptor,
        &fVariableStringOverlayDescriptor, &fVariableDualStringOverlayDescriptor, &fVariableStringHUDOverlayDescriptor,
        &fVariableZPickupHUDOverlayDescriptor, &fVariableInfoOverlayDescriptor, &fVariableColonAlignedTimerDescriptor,
        &fInteractiveObjectDescriptor, &fInteractiveBounceButtonDescriptor, &fInteractiveButtonDescriptor,
        &fInteractiveSpawnButtonDescriptor, &fInteractiveSavePointDescriptor, &fInteractiveBouncePegDescriptor,
        &fBlowableObjectDescriptor, &fHazardDescriptor, &fAnimHazardDescriptor,
        &fNetCoptersAnimHazardDescriptor, &fTripAnimHazardDescriptor, &fEffectHazardDescriptor, &fPylonHazardDescriptor,
        &fReactiveObjectDescriptor, &fReactiveObjectBossFlasherDescriptor, &fPropDestructableObjectDescriptor,
        &fBlockObjectDescriptor, &fFoliageDescriptor, &fSkyDomeDescriptor, &fBobbingObjectDescriptor,
        &fWaftingFanDescriptor, &fDrivingSpeedupPadDescriptor}) {
    tools::WorldNode n;
    n.name = std::string("Prop") + std::to_string(boxSeed);
    if (d == &fEffectHazardDescriptor) n.className = "CPropEffectHazard";  // a data-only class: the file names it
    n.entityClass = classRecord(*d, boxSeed++);
    n.record.transformKind = 1;
    hall.nodes.push_back(n);
  }
  // The sprite, sprite-pickup, spline-manager and reference-point classes on plain nodes, their seeded pickup
  // types, objectives, frame counts and columns mostly out of range; then the pause world's (texture box, screen
  // sector, character entry, menu group, countdown, controller help with its counted flags) and the front end's
  // (menu bubble, locked bubble, bubble label, pulsing overlay, bubble ring); the HUD's overlays tied to the
  // world, its small overlays and the tracker's and the controller help set's; then the pointer, flying and band
  // reticules; the in-level minigames and their overlay set, the band game's overlay sets, the level's support
  // nodes, the band flower and the two groups; the ground enemies, the armour, the race opponent and the
  // asteroid, sneaky and train-stoppers characters, the flying enemies and the boss level's classes.
  for (EFEntityClassId id : {195, 60, 192, 273, 202, 81, 341, 293, 142, 133, 289, 322, 92, 189, 350, 167, 233, 328,
                             278, 146, 298, 312, 193, 68, 274, 185, 363, 87, 281, 170, 121, 325, 320, 180, 296, 161,
                             137, 198, 253, 254, 356, 368, 99, 140, 75, 182, 223, 370, 129, 130, 74, 245, 323,
                             184, 73, 316, 290, 344, 181, 83, 131, 94, 244, 372, 337, 279, 187, 171, 222, 236,
                             118, 259, 79, 102, 374, 317, 300, 132, 190, 209, 349, 359, 148, 377, 219, 179, 78,
                             89, 308, 208, 58, 347, 302, 211, 329, 324, 314, 156, 162, 214, 91, 122, 238, 332, 145,
                             277, 71, 226, 343, 365, 90, 105, 116, 206, 128, 70, 292, 376, 310,
                             108, 249, 272, 252, 291, 230, 84, 52, 207, 203, 106, 304}) {
    tools::WorldNode n;
    n.name = std::string("Item") + std::to_string(id);
    n.entityClass = classRecord(*fGameEntityClassTable().factories[id], boxSeed++);
    n.record.transformKind = 1;
    hall.nodes.push_back(n);
  }
  // A selectable character, a menu bubble and a locked one whose names are longer than their 32-byte fields.
  for (EFEntityClassId id : {329, 140, 75}) {
    const TFEntityClassDescriptor& d = *fGameEntityClassTable().factories[id];
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    const TFValueLayout layout{rows.data(), int(rows.size()), d.blockSize};
    tools::WorldClassRecord c;
    c.name = d.name;
    c.mode = 1;
    c.nodeClassCrc = d.nodeClassCrc;
    c.signature = d.signature;
    c.valueCount = tools::worldVerbTokenCount(layout);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].kind == FVALUE_TOKEN)
        c.values.token("a_world_name_of_forty_characters_0123456");
      else
        c.values.verbValues(TFValueLayout{&rows[i], 1, d.blockSize}, boxSeed + int(i));
    }
    tools::WorldNode n;
    n.name = std::string("LongNames") + std::to_string(id);
    n.entityClass = c;
    n.record.transformKind = 1;
    hall.nodes.push_back(n);
  }
  // Particle systems: one of the class's defaults, one with the values the node guards against.
  tools::WorldParticleSystemClass spray;
  spray.maxParticles = 8;
  hall.nodes.push_back(tools::worldParticleSystemNode("Spray", spray, glowRecord));
  tools::WorldParticleSystemClass odd;
  odd.frameCount = 3;
  odd.emitInterval = 0.0f;
  odd.maxParticles = -1;
  odd.fadeNear = 50.0f;
  odd.fadeFar = 10.0f;
  odd.allocateWithPackage = 1;
  hall.nodes.push_back(tools::worldParticleSystemNode("Odd", odd, flashRecord));
  tools::WorldNode trail = tools::worldParticleSystemNode("Trail", spray, glowRecord);
  tools::WorldTrailParticleSystemClass ribbons;
  ribbons.base = spray;
  ribbons.trailTexture = tools::nameCrc("ribbon");
  trail.className = "CFWorldNodeTrailParticleSystem";
  trail.entityClass = tools::worldTrailParticleSystemClass(ribbons);
  hall.nodes.push_back(trail);
  tools::WorldNode crates = tools::worldParticleSystemNode("Crates", spray, glowRecord);
  tools::WorldActorParticleSystemClass boxes;
  boxes.base = spray;
  boxes.actor = tools::nameCrc("crate");
  crates.className = "CFWorldNodeActorParticleSystem";
  crates.entityClass = tools::worldActorParticleSystemClass(boxes);
  hall.nodes.push_back(crates);
  // The game's three particle classes on the engine's nodes: sprites born in the leaf box with an impact decal
  // system that is not there, every flag bit and variation by hue; actors of an actor not on the disc; bubbles.
  auto defaults = [](const TFEntityClassDescriptor& d) {
    std::vector<uint8_t> block(d.blockSize);
    for (const TFEntityClassDescriptor* c = &d; c; c = c->parent) fInitValues(block.data(), c->values);
    return block;
  };
  std::vector<uint8_t> qlSprites = defaults(fQLDefaultParticleSystemDescriptor);
  auto& sprites = *reinterpret_cast<TECQLDefaultParticleSystemParameters*>(qlSprites.data());
  sprites.base.maxParticles = 8;
  sprites.ql.startVolume.crc = tools::nameCrc("LeafBox");
  sprites.ql.impactDecals.crc = tools::nameCrc("NoDecals");
  sprites.ql.flags = 0xFFFFFFFFu;
  sprites.ql.colourVariationOn = 1;
  sprites.ql.colourVariation.hsvMode = 1;
  sprites.ql.colourVariation.hsvRanges[0] = 300.0f;
  tools::WorldNode qlSpray = tools::worldParticleSystemNode("QLSpray", spray, glowRecord);
  qlSpray.entityClass = tools::worldClassRecordOf(fQLDefaultParticleSystemDescriptor, 1, qlSprites.data());
  hall.nodes.push_back(qlSpray);
  std::vector<uint8_t> qlActors = defaults(fQLDefaultActorParticleSystemDescriptor);
  auto& actors = *reinterpret_cast<TECQLDefaultActorParticleSystemParameters*>(qlActors.data());
  actors.base.base.maxParticles = 4;
  actors.base.actor.nameCrc = tools::nameCrc("nothere");
  actors.ql.startVolume.crc = tools::nameCrc("QLSpray");  // not a volume: dropped
  tools::WorldNode qlCrates = tools::worldParticleSystemNode("QLCrates", spray, glowRecord);
  qlCrates.className = "CFWorldNodeActorParticleSystem";
  qlCrates.entityClass = tools::worldClassRecordOf(fQLDefaultActorParticleSystemDescriptor, 1, qlActors.data());
  hall.nodes.push_back(qlCrates);
  tools::WorldNode bubbles = tools::worldParticleSystemNode("Bubbles", spray, glowRecord);
  bubbles.entityClass = tools::worldClassRecordOf(fBubbleParticleSystemDescriptor, 1,
                                                  defaults(fBubbleParticleSystemDescriptor).data());
  hall.nodes.push_back(bubbles);
  // The game's actor particles with floor frictions the power tables do not hold; cover areas over a node not
  // there and of a shape of no kind; dangerous particles of a box turned inside out testing a byte's stride;
  // spline particles on no spline and on a node that is not one, at a density below 0.
  actors.ql.floorFriction = -3.0f, actors.ql.floorSpinFriction = 7.0f;
  tools::WorldNode qlActorNode = tools::qlActorParticleSystemNode("QLActors", actors);
  hall.nodes.push_back(qlActorNode);
  TECCoverAreaSpriteEffectParameters cover = tools::coverAreaSpriteDefaults();
  cover.parent.base.maxParticles = 6;
  cover.area.coveredNode.crc = tools::nameCrc("nothere");
  hall.nodes.push_back(tools::coverAreaSpriteNode("CoverNothing", cover));
  cover.area.shape = 9;
  hall.nodes.push_back(tools::coverAreaSpriteNode("CoverOdd", cover));
  TECCoverAreaActorEffectParameters coverActors = tools::coverAreaActorDefaults();
  coverActors.parent.base.base.maxParticles = 3;
  coverActors.area.shape = COVERAREA_SPHERE, coverActors.area.sphereRadius = 0.0f;
  hall.nodes.push_back(tools::coverAreaActorNode("CoverActors", coverActors));
  TECDangerousParticleSystemParameters danger = tools::dangerousParticleDefaults();
  danger.parent.base.maxParticles = 12;
  danger.testStride = 255;
  danger.dangerSize[0] = -50.0f;
  hall.nodes.push_back(tools::dangerousParticleNode("Danger", danger));
  TECSplineParticleEffectParameters sparks = tools::splineParticleDefaults();
  sparks.parent.maxParticles = 5;
  sparks.spline.crc = tools::nameCrc("nothere");
  hall.nodes.push_back(tools::splineParticleNode("SparksNowhere", sparks));
  sparks.spline.crc = tools::nameCrc("QLSpray");
  sparks.density = -3.0f, sparks.randomPlacement = 1, sparks.flat = 1;
  hall.nodes.push_back(tools::splineParticleNode("SparksOnSpray", sparks));
  // Decal systems: more cells than an atlas keeps with an end mode of no kind, no slots, a cell size in texels
  // of a texture not on the disc, and a very advanced one whose children emit at no interval decals that
  // shrink, age at once and trail the player in a kind of no entry.
  TECDecalSystemAdvancedParameters atlas = tools::decalSystemAdvancedDefaults();
  atlas.cells = 200, atlas.endMode = 9, atlas.cellTime = 0.5f, atlas.blendStyle = 3, atlas.size = 8.0f;
  hall.nodes.push_back(tools::decalSystemAdvancedNode("Atlas", atlas));
  atlas.slotCount = 0;
  hall.nodes.push_back(tools::decalSystemAdvancedNode("NoSlots", atlas));
  atlas.slotCount = 4, atlas.cellTexels = 16, atlas.texture.nameCrc = tools::nameCrc("nothere");
  hall.nodes.push_back(tools::decalSystemAdvancedNode("Waiting", atlas));
  TECDecalSystemVeryAdvancedParameters puddles = tools::decalSystemVeryAdvancedDefaults();
  puddles.base.cells = 4, puddles.base.endMode = 2, puddles.base.cellTime = 1.0f, puddles.base.size = 5.0f;
  puddles.growth = -100.0f, puddles.lifeVariation = 0.5f, puddles.fadeStart = 1.0f;
  puddles.minInterval = -1.0f, puddles.maxInterval = 0.0f, puddles.trailKind = 7;
  hall.nodes.push_back(tools::decalSystemVeryAdvancedNode(
      "Puddles", puddles, 0.0f, 0.0f, 0.0f,
      {tools::dripPointNode("PuddleA", 0.0f, 0.0f, 0.0f), tools::dripPointNode("PuddleB", 10.0f, 0.0f, 0.0f)}));
  // Falling leaves over a box with a post, one with the group size, counts, frames and pile type it mends; a
  // wind cone.
  TECFallingLeavesEffectParameters leaves = tools::fallingLeavesDefaults();
  leaves.leafCount = 12, leaves.extraLeaves = 6, leaves.groupSize = 3;
  leaves.area.crc = tools::nameCrc("LeafBox");
  hall.nodes.push_back(tools::leafAreaBoxNode("LeafBox", 0.0f, 0.0f, 0.0f, {-50.0f, 0.0f, -50.0f}, {50.0f, 80.0f, 50.0f}));
  tools::WorldNode leafNode = tools::fallingLeavesNode("Leaves", leaves, 0.0f, 0.0f, 0.0f);
  leafNode.children.push_back(tools::leafPostNode("LeafPost", 10.0f, 0.0f, 0.0f, 5.0f, 80.0f));
  hall.nodes.push_back(leafNode);
  TECFallingLeavesEffectParameters oddLeaves = tools::fallingLeavesDefaults();
  oddLeaves.leafCount = -4, oddLeaves.extraLeaves = -1, oddLeaves.groupSize = 0, oddLeaves.frames = 3;
  oddLeaves.pileType = 9;
  hall.nodes.push_back(tools::fallingLeavesNode("OddLeaves", oddLeaves, 0.0f, 0.0f, 0.0f));
  hall.nodes.push_back(tools::windConeNode("Gust", tools::windConeDefaults(), 0.0f, 20.0f, 0.0f));
  // Spline managers and their triggers: a track of a linear run and a Bezier whose chord has no length, chained
  // to a closed loop and back, with end modes to mend (9 and -1); two triggers at one point, one far off the
  // track, one whose list launches a jump pad onto another and one setting the target flight speed of a node
  // that is no spline camera, and one moving the player behind a fade to a destination that names nothing, of a
  // negative time, onto a camera that is no camera.
  tools::WorldSplineRecord run;
  run.knots.resize(3);
  run.knots[1].position[0] = 300.0f;
  run.knots[2].position[0] = 300.0f;
  run.segments.resize(2);
  run.segments[0].controlPoint1[0] = run.segments[0].length = 300.0f;
  run.segments[1].type = 1;
  run.segments[1].startKnot = 1;
  run.segments[1].endKnot = 2;
  run.segments[1].controlPoint1[1] = 50.0f;
  run.segments[1].controlPoint2[1] = 50.0f;
  run.segments[1].length = 40.0f;
  run.splineLength = 340.0f;
  tools::WorldSplineRecord loop = run;
  loop.segments[1].endKnot = 0;
  tools::WorldScriptWriter launch, speed, teleport;
  tools::WorldActionEntry fade;
  fade.key = tools::worldVerbKey("TeleportFadePlayer");
  fade.parameterCount = 5;
  fade.signature = 0x01D2B39Fu;
  teleport.actionEntry(fade).hex8(tools::worldNameCrc("Nowhere")).real(-3.0f).integer(1).hex8(
      tools::worldNameCrc("Run"));
  // The driving actions with values to refuse or keep in range: a bonus that is no number for checkpoint -128,
  // a boost of negative and infinite factors, an accuracy far past 5 with a negative rise.
  tools::WorldScriptWriter race;
  tools::WorldActionEntry checkpoint;
  checkpoint.key = tools::worldVerbKey("DrivingReachCheckpoint");
  checkpoint.parameterCount = 5;
  checkpoint.signature = 0x70A234B1u;
  race.actionEntry(checkpoint).real(std::nanf("")).integer(7).integer(-128).integer(1);
  tools::WorldActionEntry boost;
  boost.key = tools::worldVerbKey("SpeedupPlayer");
  boost.parameterCount = 4;
  boost.signature = 0x803AA57Bu;
  race.actionEntry(boost).real(5.0f).real(-1.0f).real(INFINITY);
  tools::WorldActionEntry accuracy;
  accuracy.key = tools::worldVerbKey("ChangeCameraAccuracy");
  accuracy.parameterCount = 5;
  accuracy.signature = 0xAF8D1A41u;
  race.actionEntry(accuracy).real(-1.0f).real(0.0f).real(1.0f).real(99.0f);
  for (const char* verb : {"StartDrivingCountdown", "ZeroCarVelocity", "DrivingEndRace"}) {
    tools::WorldActionEntry plain;
    plain.key = tools::worldVerbKey(verb);
    plain.signature = 0u;  // no parameters: a signature of its own, no token after it
    race.actionEntry(plain);
  }
  // The enemy, projectile and player actions with values to refuse: an attack radius that is no number, shots
  // from no bone, a mesh that is a spline, a move past the set, a hit kind and strength at their ends.
  tools::WorldScriptWriter enemies;
  int enemyEntries = 0;  // the trigger's list count: a count short of the entries leaves the rest for the node
  const auto entry = [&](const char* verb, int count, uint32_t signature) -> tools::WorldScriptWriter& {
    ++enemyEntries;
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey(verb);
    e.parameterCount = count;
    e.signature = signature;
    return enemies.actionEntry(e);
  };
  entry("EnableEnemyAttack", 5, 0xD40C4A42u).integer(1).real(std::nanf("")).integer(-128).integer(300);
  for (const char* verb : {"FireProjectileAtTarget", "FireProjectileAtPlayer"})
    entry(verb, 4, 0x2B79B714u).real(INFINITY).real(-1e30f).real(std::nanf(""));
  entry("FireProjectileForwards", 2, 0xBC1A28D9u).integer(1);
  entry("ReSpawnGroup", 2, 0x59724EB8u).hex8(tools::worldNameCrc("Run"));
  entry("ExplodeTetheredEnemy", 2, 0x59724EB8u).hex8(tools::worldNameCrc("Nowhere"));
  entry("DamageEntity", 3, 0x3906F5DCu).hex8(tools::worldNameCrc("Run")).real(INFINITY);
  entry("SetEnemyNavmesh", 3, 0xBC1921D3u).hex8(tools::worldNameCrc("Run")).hex8(tools::worldNameCrc("Bare"));
  entry("SetupEnemyWave", 2, 0x6077B26Eu).integer(-129);
  entry("SetCurrentProjectile", 7, 0xEFD6E630u)
      .hex8(tools::worldNameCrc("Run")).integer(-1).integer(99).real(1.0f).real(2.0f).real(3.0f)
      .hex8(tools::worldNameCrc("Twin"));
  entry("CreateAndActorAttachCurrentProjectile", 2, 0xBC1A28D9u).integer(1);
  entry("CreateAndActorAttachProjectile", 3, 0xBC1A28D9u).integer(-5).integer(1);
  entry("HitPlayer", 6, 0xEAFB856Au).integer(-7).real(std::nanf("")).real(0.0f).real(0.0f).integer(INT32_MIN);
  entry("HoldPlayer", 2, 0xBC1A28D9u).integer(1);
  entry("HoldPlayer", 2, 0xBC1A28D9u).integer(0);
  entry("Grant New Move", 4, 0x9B805FF7u).hex8(tools::worldNameCrc("Nowhere")).integer(1000).integer(1);
  entry("Grant New Move", 4, 0x9B805FF7u).hex8(tools::worldNameCrc("Twin")).integer(-1).integer(0);
  entry("PlaySinglePlayerAnim", 6, 0xE4E75234u).hex8(1u).hex8(0xDEADu).real(-1.0f).real(INFINITY).integer(0);
  entry("PlaySinglePlayerAnim", 6, 0xE4E75234u).hex8(0u).hex8(0u).real(0.0f).real(0.0f).integer(-3);
  for (const char* verb : {"ArmouredShieldSlam", "InflateBurstingEnemy", "DropOilSlick", "DropSmokeScreen",
                           "LaunchActorAttachedProjectile", "DestroyActorAttachedProjectile"})
    entry(verb, 1, 0u);
  tools::WorldActionEntry pad;
  pad.key = tools::worldVerbKey("JumpPadLaunch");
  pad.parameterCount = 4;
  pad.signature = 0x2CC3E663u;
  launch.actionEntry(pad).hex8(tools::worldNameCrc("Twin")).integer(1).integer(1);
  tools::WorldActionEntry flight;
  flight.key = tools::worldVerbKey("SetTargetFlightSpeed");
  flight.parameterCount = 4;
  flight.signature = 0xA0563153u;
  speed.actionEntry(flight).hex8(tools::worldNameCrc("Run")).real(-5.0f).real(1e30f);
  hall.nodes.push_back(tools::splineManagerNode(
      "Run", run, {"Loop", "Loop", 9},
      {tools::splineTriggerNode("Twin", 150.0f), tools::splineTriggerNode("Twain", 150.0f),
       tools::splineTriggerNode("Faraway", 0.0f, 1e6f, -1e6f),
       tools::splineTriggerNode("Launch", 320.0f, 0.0f, 0.0f, 1, &launch),
       tools::splineTriggerNode("Speed", 10.0f, 0.0f, 0.0f, 1, &speed),
       tools::splineTriggerNode("Teleport", 20.0f, 0.0f, 0.0f, 1, &teleport),
       tools::splineTriggerNode("Race", 30.0f, 0.0f, 0.0f, 6, &race),
       tools::splineTriggerNode("Enemies", 40.0f, 0.0f, 0.0f, enemyEntries, &enemies)}));
  // A navigation mesh of no zones, which the enemy actions must not divide by.
  navgen::Grid bare;
  bare.name = "Bare";
  bare.columns = bare.rows = 0;
  hall.nodes.push_back(navgen::MakeGrid(bare).node);
  hall.nodes.push_back(tools::splineManagerNode("Loop", loop, {"Run", "Nowhere", -1}));
  // Two chained manager splines with a tube along them and one of counts to mend, smoke shaped by the first
  // and smoke naming no spline, a projectile trail and skid marks.
  for (tools::WorldNode& n : tools::splineManagerChain("TubePath", 2, 3000.0f)) hall.nodes.push_back(n);
  TECSplineTubeEffectParameters tube = tools::splineTubeDefaults();
  tube.spline.crc = tools::nameCrc("TubePath1");
  hall.nodes.push_back(tools::splineTubeNode("Tube", tube, 0.0f, 0.0f, 0.0f));
  TECSplineTubeEffectParameters oddTube = tube;
  oddTube.sides = 0, oddTube.sections = -1, oddTube.wisps = 2;
  hall.nodes.push_back(tools::splineTubeNode("OddTube", oddTube, 0.0f, 0.0f, 0.0f, false));
  TECHotRodSmokeEffectParameters smoke = tools::hotRodSmokeDefaults();
  smoke.spline.crc = tools::nameCrc("TubePath1");
  smoke.particleCount = 8, smoke.ribbonTexture.nameCrc = 0x1234u;
  hall.nodes.push_back(tools::hotRodSmokeNode("Smoke", smoke, 0.0f, 10.0f, 0.0f));
  TECHotRodSmokeEffectParameters shapeless = tools::hotRodSmokeDefaults();
  shapeless.particleCount = 4, shapeless.particleFrames = 0;
  hall.nodes.push_back(tools::hotRodSmokeNode("Shapeless", shapeless, 0.0f, 10.0f, 0.0f));
  hall.nodes.push_back(tools::projectileTrailNode("Streak", tools::projectileTrailDefaults(), 0.0f, 30.0f, 0.0f));
  hall.nodes.push_back(tools::skidmarkNode("Skids", tools::skidmarkDefaults(), 0.0f, 0.0f, 0.0f));
  // The driving level's set-up: a closed race spline of 8 knots, checkpoint boxes on it whose lists credit
  // checkpoints 1 to 3 and the lap line, a rival on a manager loop of its own and the car's smoke and skid
  // marks riding a node at their offsets.
  tools::WorldScriptWriter reached[4];
  tools::WorldSplineRecord course;
  for (int i = 0; i < 8; ++i) {
    tools::WorldSplineKnot k;
    k.position[0] = 2000.0f * std::sin(0.78539816f * float(i));
    k.position[2] = -2000.0f * std::cos(0.78539816f * float(i));
    course.knots.push_back(k);
  }
  for (int i = 0; i < 8; ++i) {
    tools::WorldSplineSegment g;
    g.startKnot = i;
    g.endKnot = (i + 1) % 8;
    for (int c = 0; c < 3; ++c)
      g.controlPoint1[c] = course.knots[size_t(g.endKnot)].position[c] - course.knots[size_t(i)].position[c];
    g.length = std::sqrt(g.controlPoint1[0] * g.controlPoint1[0] + g.controlPoint1[2] * g.controlPoint1[2]);
    course.splineLength += g.length;
    course.segments.push_back(g);
  }
  tools::WorldNode raceSpline;
  raceSpline.keyword = "spline";
  raceSpline.name = "RaceSpline";
  raceSpline.record.transformKind = 1;
  raceSpline.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSpline(raceSpline.own, course);
  hall.nodes.push_back(raceSpline);
  const std::vector<TFValueDescriptor> boxRows = tools::worldEntityClassRows(fTriggerBoxCheckpointDescriptor);
  std::vector<uint8_t> boxBlock(fTriggerBoxCheckpointDescriptor.blockSize);
  fInitValues(boxBlock.data(),
              TFValueLayout{boxRows.data(), int(boxRows.size()), fTriggerBoxCheckpointDescriptor.blockSize});
  for (int b = 0; b < 4; ++b) {
    reached[b] = tools::WorldScriptWriter{};
    tools::WorldActionEntry reach;
    reach.key = tools::worldVerbKey("DrivingReachCheckpoint");
    reach.parameterCount = 4;
    reach.signature = 0x70A234B1u;
    reached[b].actionEntry(reach).real(b == 3 ? 10.0f : 5.0f).integer(0).integer(b + 1).integer(b == 3 ? 1 : 0);
    const tools::WorldSplineKnot& k = course.knots[size_t(b == 3 ? 7 : 2 * b + 2)];
    tools::WorldNode box = tools::worldTriggerBoxNode(
        "Checkpoint" + std::to_string(b + 1),
        tools::worldClassRecordOf(fTriggerBoxCheckpointDescriptor, 1, boxBlock.data()),
        {k.position[0], 0.0f, k.position[2]}, 600.0f);
    box.record.actionCount = 1;
    box.record.actions = &reached[b];
    hall.nodes.push_back(box);
  }
  tools::WorldSplineRecord rivalLine = course;
  for (tools::WorldSplineKnot& k : rivalLine.knots)
    for (int c : {0, 2}) k.position[c] *= 1.15f;
  hall.nodes.push_back(tools::splineManagerNode("RivalLine", rivalLine));
  const std::vector<TFValueDescriptor> rivalRows = tools::worldEntityClassRows(fDrivingOpponentDescriptor);
  std::vector<uint8_t> rivalBlock(fDrivingOpponentDescriptor.blockSize);
  fInitValues(rivalBlock.data(),
              TFValueLayout{rivalRows.data(), int(rivalRows.size()), fDrivingOpponentDescriptor.blockSize});
  auto* rivalValues = reinterpret_cast<TECDrivingOpponentParameters*>(rivalBlock.data());
  rivalValues->raceSpline.crc = tools::worldNameCrc("RivalLine");
  rivalValues->slowdownDistance = 4000.0f, rivalValues->maxSpeed = 36.0f, rivalValues->minSpeed = 10.0f;
  tools::WorldNode rival;
  rival.name = "Rival";
  rival.className = "CPropDrivingOpponent";
  rival.entityClass = tools::worldClassRecordOf(fDrivingOpponentDescriptor, 1, rivalBlock.data());
  rival.record.transformKind = 1;
  hall.nodes.push_back(rival);
  tools::WorldNode car;
  car.name = "Car";
  car.record.transformKind = 1;
  hall.nodes.push_back(car);
  auto riding = [](tools::WorldNode n, float x, float y, float z) {
    n.record.hasAttachment = true;
    n.record.attachment.target = "Car";
    n.record.attachment.hasOffset = true;
    n.record.attachment.offset.position[0] = x;
    n.record.attachment.offset.position[1] = y;
    n.record.attachment.offset.position[2] = z;
    return n;
  };
  for (float side : {-1.0f, 1.0f}) {
    const std::string at = side < 0.0f ? "Left" : "Right";
    hall.nodes.push_back(riding(tools::hotRodSmokeNode("CarSmoke" + at, tools::hotRodSmokeDefaults(), 0.0f, 0.0f,
                                                       0.0f),
                                25.0f * side, 40.0f, 80.0f));
    hall.nodes.push_back(riding(tools::skidmarkNode("CarSkid" + at, tools::skidmarkDefaults(), 0.0f, 0.0f, 0.0f),
                                40.0f * side, 0.0f, 60.0f));
  }
  // A drip from a point and a ceiling box onto a splash copy; a plume of a ring of none; a gloop stream; a goo
  // surface of a cell it mends over a box.
  TECDripEffectParameters drip = tools::dripDefaults();
  drip.splashTemplate.crc = tools::nameCrc("crates");
  drip.sourcesPerPoint = 3;
  drip.density = 1.0e9f;
  hall.nodes.push_back(tools::dripNode("Drip", drip, 0.0f, 200.0f, 0.0f,
                                       {tools::dripPointNode("DripPoint", 0.0f, 200.0f, 0.0f),
                                        tools::liquidBoxNode("DripCeiling", 0.0f, 200.0f, 0.0f, {-50.0f, 0.0f, -50.0f},
                                                             {50.0f, 10.0f, 50.0f})}));
  TECPlumeEffectParameters plume = tools::plumeDefaults();
  plume.ringSize = 0, plume.steps = 0;
  hall.nodes.push_back(tools::plumeNode("Steam", plume, 0.0f, 0.0f, 0.0f));
  hall.nodes.push_back(tools::gloopStreamNode("Gloop", tools::gloopStreamDefaults(), 0.0f, 150.0f, 0.0f));
  TECGooSurfaceEffectParameters goo = tools::gooSurfaceDefaults();
  goo.cellSize = -1.0f;
  goo.box.crc = tools::nameCrc("goobox");
  hall.nodes.push_back(tools::liquidBoxNode("GooBox", 0.0f, 0.0f, 0.0f, {-500.0f, -50.0f, -500.0f}, {500.0f, 0.0f, 500.0f}));
  hall.nodes.push_back(tools::gooSurfaceNode("Goo", goo, 0.0f, 0.0f, 0.0f));
  w.sectorBlock(world).sectorBlock(hall).keyword("end");
  return w;
}
}  // namespace

// Every engine verb as the script names it: its name, and its key and layout signature as hex words in text and
// as tag-5 words in binary.
void writeVerbDictionary(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  auto word = [&](uint32_t value) {
    char line[64];
    std::snprintf(line, sizeof line, "\"0x%08x\"\n\"\\x05\\x%02x\\x%02x\\x%02x\\x%02x\"\n", value, value >> 24,
                  (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    out << line;
  };
  auto rows = [&](const TFSimpleVerbRow* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      out << '"' << list[i].name << "\"\n";
      word(list[i].key);
      CFFunctionActionParms* block = list[i].factory();
      word(block->layoutSignature);
      delete block;
    }
  };
  rows(fEngineFunctionRows, std::size(fEngineFunctionRows));
  rows(fStandardNodeFunctionRows, std::size(fStandardNodeFunctionRows));
  rows(fSimulationFunctionRows, std::size(fSimulationFunctionRows));
  rows(fEngineActionRows, std::size(fEngineActionRows));
  rows(fStandardNodeActionRows, std::size(fStandardNodeActionRows));
  rows(fSimulationActionRows, std::size(fSimulationActionRows));
}

// The game's tables and the world runtime, once.
void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    StartNodeSubsystems();
    fInitGameWorldRuntime(true);
    return true;
  }();
  (void)started;
}

// Seeds the corpus folders with the seed worlds, whole, as text (first byte 4) and as binary (5), and hands
// libFuzzer the engine verbs as a dictionary (written beside the first corpus folder) unless one is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  bool hasDictionary = false;
  const char* corpus = nullptr;
  for (int a = 1; a < *argc; ++a) {
    if (std::strncmp((*argv)[a], "-dict=", 6) == 0) hasDictionary = true;
    if ((*argv)[a][0] != '-' && !corpus && std::filesystem::is_directory((*argv)[a])) corpus = (*argv)[a];
  }
  if (corpus && !hasDictionary) {
    static std::string flag;
    static std::vector<char*> arguments;
    const std::string path = std::string(corpus) + "/../fuzz_world_script.dict";
    writeVerbDictionary(path);
    flag = "-dict=" + path;
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(flag.data());
    arguments.push_back(nullptr);
    *argv = arguments.data();
    *argc += 1;
  }
  const tools::WorldScriptWriter w = seedWorld();
  const tools::WorldScriptWriter deep = seedWorld(true);
  // For the single reads: the every-verb list, then an entry whose token count runs past the script.
  int count = 0;
  tools::WorldScriptWriter list = seedVocabularyList(&count);
  tools::WorldActionEntry past;
  past.key = tools::worldVerbKey("faDebugEcho");
  past.parameterCount = 1000000;
  list.actionEntry(past).token("cut");
  // A record of every named class of the game's table.
  tools::WorldScriptWriter classes;
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (int id = 0; id < table.rows; ++id)
    if (table.factories[id]->id == id && table.factories[id]->nameCrc)
      tools::writeEntityClassRecord(classes, *table.factories[id], 1, id);
  // Each camera class with its two lists nested to the reader's limit, and one past it.
  const tools::WorldScriptWriter deepest = tools::worldNestedActionList(FWORLD_MAXNESTEDLISTS);
  const tools::WorldScriptWriter tooDeep = tools::worldNestedActionList(FWORLD_MAXNESTEDLISTS + 1);
  for (EFEntityClassId id : {166, 280, 124, 268, 183, 315, 275, 364, 307}) {  // the last one past it
    const std::vector<uint8_t> block(table.factories[id]->blockSize);
    tools::writeEntityClassRecordOf(classes, *table.factories[id], 1, block.data(),
                                    {{1, &deepest}, {1, id == 307 ? &tooDeep : &deepest}});
  }
  // Each minigame manager with its two or four lists nested to the limit.
  for (EFEntityClassId id : {163, 150, 57, 95, 139}) {
    const std::vector<uint8_t> block(table.factories[id]->blockSize);
    tools::writeEntityClassRecordOf(classes, *table.factories[id], 1, block.data(),
                                    {{1, &deepest}, {1, &deepest}, {1, &deepest}, {1, &deepest}});
  }
  // The turret group with its start list nested to the limit and its end list past it; then with counts below 0.
  {
    const std::vector<uint8_t> block(table.factories[208]->blockSize);
    tools::writeEntityClassRecordOf(classes, *table.factories[208], 1, block.data(), {{1, &deepest}, {1, &tooDeep}});
    tools::writeEntityClassRecordOf(classes, *table.factories[208], 1, block.data(), {{-1, nullptr}, {-40, nullptr}});
  }
  // The explosion's record with the values its node mends: no radius, counts past both ends.
  tools::WorldExplosionEffectClass explosion;
  explosion.radius = 0.0f;
  explosion.particleCount = 300;
  explosion.streakerCount = -4;
  classes.classRecord(tools::explosionEffectClass(explosion));
  // The area's and the glow's records with the values their nodes mend: an empty sheet, more discs than a
  // ring draws, scale factors that would divide by 0.
  TECParticleAreaEffectParameters area = tools::particleAreaDefaults();
  area.rows = 0, area.columns = 0, area.frameRate = 10.0f;
  tools::writeEntityClassRecordOf(classes, fParticleAreaEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&area));
  TECGlowEffectParameters glow = tools::glowDefaults();
  glow.alphaDiscs = 13, glow.colourDiscs = 14, glow.alphaScaleFactor = 0.0f, glow.colourScaleFactor = -1.0f;
  tools::writeEntityClassRecordOf(classes, fGlowEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&glow));
  // The caption's record with the values its node mends: no texture repeats, a mode and a style past their
  // tables, drags outside the power tables.
  TECTextEffectParameters caption = tools::textEffectDefaults();
  caption.animationMode = 9, caption.textStyle = 40, caption.flashTextureRepeats = 0;
  caption.sparkleDrag = 1.5f, caption.blobDrag = -2.0f;
  tools::writeEntityClassRecordOf(classes, fTextEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&caption));
  // The heat haze with no grid (its steps divide by columns and rows) and a buffer past its limit, and a
  // halftone of a style past the instance table.
  for (const auto& [patches, columns] : {std::pair{uint16_t(4), uint8_t(0)}, std::pair{uint16_t(65535), uint8_t(255)}}) {
    TECHeatHazeParticleEffectParameters haze{};
    fInitValues(reinterpret_cast<uint8_t*>(&haze), fHeatHazeParticleEffectDescriptor.values);
    haze.patchCount = patches;
    haze.columns = columns;
    haze.rows = columns;
    haze.volume.crc = bkStringLwrCRC("Hall", 0);
    haze.flags = HEATHAZE_HEIGHTFADE | HEATHAZE_REWARPEACHFRAME;
    tools::writeEntityClassRecordOf(classes, fHeatHazeParticleEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&haze));
  }
  TECHalftoneEffectParameters halftone{};
  fInitValues(reinterpret_cast<uint8_t*>(&halftone), fHalftoneEffectDescriptor.values);
  halftone.style = 7;
  tools::writeEntityClassRecordOf(classes, fHalftoneEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&halftone));
  // The old film with a scratch alpha range of 0 (its flicker divides by it) and more stars than a field holds.
  TECOldFilmEffectParameters film{};
  fInitValues(reinterpret_cast<uint8_t*>(&film), fOldFilmEffectDescriptor.values);
  film.scratchAlphaRange = 0;
  tools::writeEntityClassRecordOf(classes, fOldFilmEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&film));
  TECStarFieldEffectParameters stars{};
  fInitValues(reinterpret_cast<uint8_t*>(&stars), fStarFieldEffectDescriptor.values);
  stars.starCount = 1000;
  tools::writeEntityClassRecordOf(classes, fStarFieldEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&stars));
  // Shockwaves whose lifetime and fade would divide by 0 or below it, and one of no rings; a laser whose sprite
  // spacing asks for more sprites than the shared buffer holds; a halo whose fade distances are the wrong way
  // round.
  for (const auto& [lifetime, fade, rings] : {std::tuple{0.0f, 0.2f, 1}, std::tuple{0.5f, -1.0f, 3},
                                               std::tuple{-2.0f, 0.0f, 255}, std::tuple{0.5f, 0.2f, 0}}) {
    TECShockwaveEffectParameters wave = tools::shockwaveDefaults();
    wave.lifetime = lifetime, wave.fadeFraction = fade, wave.ringCount = uint8_t(rings);
    tools::writeEntityClassRecordOf(classes, fShockwaveEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&wave));
  }
  TECLazerEffectParameters lazer = tools::lazerDefaults();
  lazer.beamLength = 1e7f, lazer.spriteSpacing = 1.0f, lazer.repeatDivisor = 0.0f, lazer.width = 0.0f;
  tools::writeEntityClassRecordOf(classes, fLazerEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&lazer));
  TECHaloEffectParameters halo = tools::haloDefaults();
  halo.fadeStart = 100.0f, halo.fadeEnd = 10.0f, halo.pulseMode = 9, halo.period = 0.0f;
  tools::writeEntityClassRecordOf(classes, fHaloEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&halo));
  // Arcs of one point and of more than an arc holds, a ladder that never climbs on rails it does not name, and
  // super novas of no spokes and of spokes that live no time.
  for (int8_t points : {int8_t(1), int8_t(100), int8_t(-5)}) {
    TECElectricEffectParameters arc{};
    fInitValues(reinterpret_cast<uint8_t*>(&arc), fElectricEffectDescriptor.values);
    arc.pointsPerArc = points, arc.arcCount = int8_t(-points);
    tools::writeEntityClassRecordOf(classes, fElectricEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&arc));
  }
  {
    TECJacobsLadderEffectParameters ladder{};
    fInitValues(reinterpret_cast<uint8_t*>(&ladder), fElectricEffectDescriptor.values);
    fInitValues(reinterpret_cast<uint8_t*>(&ladder), fJacobsLadderEffectDescriptor.values);
    ladder.climbTime = -1.0f, ladder.endMode = 7, ladder.startRail1.crc = tools::nameCrc("NoSuchRail");
    tools::writeEntityClassRecordOf(classes, fJacobsLadderEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&ladder));
  }
  for (const auto& [spokes, life] : {std::pair{uint8_t(0), 1.0f}, std::pair{uint8_t(255), 0.0f}}) {
    TECSuperNovaEffectParameters nova{};
    fInitValues(reinterpret_cast<uint8_t*>(&nova), fSuperNovaEffectDescriptor.values);
    nova.spokeCount = spokes, nova.minLife = nova.maxLife = life, nova.type = 9;
    tools::writeEntityClassRecordOf(classes, fSuperNovaEffectDescriptor, 1, reinterpret_cast<uint8_t*>(&nova));
  }
  // Tint volumes of a mode outside 0 to 3 and a sphere with no camera check, streaks with no streaks and lines
  // only, and sprite points of a sheet past the frame tables and of no columns.
  TECTintVolumeEffectParameters tint = tools::tintVolumeDefaults();
  tint.tintMode = 9;
  tools::writeEntityClassRecordOf(classes, fTintVolumeEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&tint));
  TECSphereLightEffectParameters sphere = tools::sphereLightDefaults();
  sphere.tint.tintMode = -1;
  tools::writeEntityClassRecordOf(classes, fSphereLightEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&sphere));
  for (const auto& [count, width] : {std::pair{uint16_t(0), 4.0f}, std::pair{uint16_t(65535), 0.0f}}) {
    TECSpeedStreakAreaEffectParameters streaks = tools::speedStreakDefaults();
    streaks.streakCount = count;
    streaks.width = width;
    streaks.radius = 0.0f;
    tools::writeEntityClassRecordOf(classes, fSpeedStreakAreaEffectDescriptor, 1,
                                    reinterpret_cast<const uint8_t*>(&streaks));
  }
  for (const auto& [frames, columns] : {std::pair{uint8_t(200), uint8_t(4)}, std::pair{uint8_t(8), uint8_t(0)}}) {
    TECRefPointSpriteParameters sprite = tools::refPointSpriteDefaults();
    sprite.frameCount = frames;
    sprite.columns = columns;
    tools::writeEntityClassRecordOf(classes, fRefPointSpriteDescriptor, 1, reinterpret_cast<const uint8_t*>(&sprite));
  }
  // Last, a sprite particle record cut short: its header counts 90 values, four follow before the script ends.
  classes.entityClass(fQLDefaultParticleSystemDescriptor.name, 1, fQLDefaultParticleSystemDescriptor.nodeClassCrc,
                      fQLDefaultParticleSystemDescriptor.signature, 90);
  classes.hex8(tools::nameCrc("particles")).integer(4).integer(2).integer(2);
  const std::vector<uint8_t> seeds[8] = {w.text(),    w.binary(),    deep.text(),     deep.binary(),
                                         list.text(), list.binary(), classes.text(), classes.binary()};
  for (int a = 1; a < *argc; ++a) {
    if ((*argv)[a][0] == '-') continue;
    for (int i = 0; i < 8; ++i) {
      std::ofstream out(std::string((*argv)[a]) + "/world" + std::to_string(i), std::ios::binary | std::ios::trunc);
      const char mode = static_cast<char>((i < 4 ? 4 : 0) + i % 2);
      out.write(&mode, 1);
      out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  fuzz::dropLog();
  if (size < 1) return 0;
  // The script in a buffer of its own size, so that any read past it is caught.
  std::vector<uint8_t> script(data + 1, data + size);
  if (!script.empty()) script[0] = (data[0] & 1) ? (script[0] == '#' ? 0 : script[0]) : '#';
  if (data[0] & 4) {
    fuzzReadWholeWorld(script);
    return 0;
  }
  CFWorldFileParser parser;
  parser.fBeginScript(script.data(), script.size());
  parser.version = (data[0] & 2) ? 122 : 124;
  uint32_t order = data[0];
  char buffer[64];
  for (int reads = 0; reads < 4096 && !parser.fFailed() && !parser.fAtEnd(); ++reads) {
    order = order * 1103515245u + 12345u;
    switch ((order >> 16) % 9) {
      case 0: parser.fGetNextToken(buffer, 1 + static_cast<int>((order >> 8) % 64)); break;
      case 1: parser.fGetNextInt(); break;
      case 2: parser.fGetNextHex8(static_cast<int>(order & 1)); break;
      case 3: parser.fGetNextFloat(); break;
      case 4: parser.fSkipNextToken(); break;
      case 5: frReleaseEntityClass(parser.fGetNextEntityClass(1)); break;
      case 6: {
        CFActionListEntry* list = parser.fParseActionList(1 + static_cast<int>((order >> 8) % 4));
        CFActionListEntry* copy = frReplicateActionList(list);
        frFreeActionList(list);
        frFreeActionList(copy);
        break;
      }
      case 7: {
        TFExpression expression{};
        fParseOperator(&parser, &expression);
        frEvaluateExpression(&expression);
        frEvaluateExpression(&expression);
        fFreeOperator(&expression);
        break;
      }
      default: parser.fGetNextToken(buffer, sizeof buffer); break;
    }
  }
  return 0;
}
