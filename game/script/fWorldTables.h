// The game's tables of the world runtime: its entity classes by id with their
// name hash, and its script verbs, each built from the rows of every folder
// before the program runs.
#pragma once

/// Empties the table of shared entity-class instances (slot 0 and every slot up to the class count).
void fInitGlobalEntityClassTable();
struct TFSimpleVerbTable;
struct TFEntityClassTable;

/// Registers the game's tables with the world runtime and starts it (after the node factories are registered);
/// demoVerbs adds the demo's own verbs to the game's.
void fInitGameWorldRuntime(bool demoVerbs = false);
/// The game's condition and action tables (the demo's verbs not among them).
const TFSimpleVerbTable& fGameFunctionTable();
const TFSimpleVerbTable& fGameActionTable();
/// The game's entity classes by id (the demo's two after the game's last).
const TFEntityClassTable& fGameEntityClassTable();
