// How the world runtime picks a node's class: the node-type keywords of the
// script with the built-in factory table by type and subtype, and the
// registry of factories by runtime class name, through which game classes
// reach scripts. The runtime holds its own classes; nodes/ and
// simulation/nodes/ add theirs from their start-up. An empty cell makes no
// node.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

typedef CFWorldNode* (*TFNodeFactory)();

/// One node-type keyword: its lower-case CRC (filled by the header reader), type and subtype.
struct TFNodeTypeInfo {
  const char* keyword;
  uint32_t keywordCrc;
  int32_t type;
  int32_t subType;
};

constexpr int FNODE_NUMSUBTYPES = 8;
constexpr int FNODE_NUMKEYWORDS = 38;
constexpr int FMAX_REGISTERED_NODE_FACTORIES = 256;

/// The 38 keywords, ended by a row with a null keyword (type 29, subtype 8).
extern TFNodeTypeInfo fNodeTypeInfo[FNODE_NUMKEYWORDS + 1];
/// Computes the keywords' CRCs (bkStringLwrCRC).
void fInitNodeTypeInfo();
/// The keyword's row (matched case-insensitively by CRC), or null.
const TFNodeTypeInfo* fFindNodeType(uint32_t keywordCrc);

/// One of the engine's node factories: its class, the type and subtype it constructs, whether it has that
/// cell of the built-in table, and its position among the engine's registrations by name (0: none). The
/// factory is null until its class is built.
struct TFEngineNodeFactory {
  const char* className;
  int8_t type;
  int8_t subType;
  bool slot;
  int8_t registered;
  TFNodeFactory factory;
};
/// The engine's factories once every node subsystem has added its own.
constexpr int FNODE_NUMENGINEFACTORIES = 55;
constexpr int FNODE_NUMREGISTEREDENGINEFACTORIES = 30;
constexpr int FMAX_ENGINE_NODE_FACTORIES = 64;

/// Adds a node subsystem's factories (from its start-up, before the runtime starts): each row with a cell
/// fills that cell of the built-in table, each row with a position joins the registrations of
/// frInitRuntimeEx. A list added before is not added again; 0, with a log line, when the rows do not fit.
/// The runtime's own classes (portal, room, condition, dummy, plain and advanced node) are there from the start.
int frAddEngineNodeFactories(const TFEngineNodeFactory* rows, int count);
/// The engine's factories added so far, the runtime's own first.
int fNoofEngineNodeFactories();
const TFEngineNodeFactory& fEngineNodeFactory(int index);

/// The built-in factories by type and subtype, from the engine's factories with a cell; null elsewhere.
extern const TFNodeFactory (&fNodeFactories)[FNODE_NUMTYPES][FNODE_NUMSUBTYPES];

struct TFRegisteredNodeFactory {
  TFNodeFactory factory;
  uint32_t classNameCrc;  // bkStringCRC of the runtime class name
};
extern TFRegisteredNodeFactory fRegisteredNodeFactories[FMAX_REGISTERED_NODE_FACTORIES];
extern int fNoofRegisteredNodeFactories;

/// Appends a factory under the class name's case-sensitive CRC: 1, or 0 (nothing registered) when full.
int frRegisterNodeFactory(const char* className, TFNodeFactory factory);
/// As frRegisterNodeFactory, under a class CRC given as a number (a class renamed since its scripts were written).
int frRegisterNodeFactoryCrc(uint32_t classNameCrc, TFNodeFactory factory);
/// The factory of the first row of that class CRC that has one, or null.
TFNodeFactory fFindRegisteredNodeFactory(uint32_t classNameCrc);
/// Registers the engine's 30 classes by name in their order, each while the registry has room, behind the
/// game's: a class whose factory is not built yet takes its row all the same and makes nothing; a class of a
/// subsystem that added no factories takes none.
void frRegisterEngineNodeFactories();
/// Drops what the engine's registration added, and what was registered after it, leaving the registry as
/// it was before; the runtime's shutdown calls it so that each start registers the engine's anew.
void frUnregisterEngineNodeFactories();

struct TFSpriteBatch;
/// Makes a sector's sprite-batch node over count batches of the world's pool; null when none can be made.
typedef CFWorldNode* (*TFSpriteBatchesFactory)(TFSpriteBatch* batches, int32_t count);
/// The node subsystem's maker of sprite-batch nodes (from its start-up); without one, sectors keep their
/// batches and draw none.
void frRegisterSpriteBatchesFactory(TFSpriteBatchesFactory factory);
TFSpriteBatchesFactory fSpriteBatchesFactory();

/// A dummy (type 23): a node with no record of its own.
class CFWorldNodeDummy : public CFWorldNode {
 public:
  CFWorldNodeDummy() : CFWorldNode(FNODETYPE_DUMMY, 0) {}
};

CFWorldNode* NodeFactory_CFWorldNode();
/// A plain advanced node (type 24, subtype 1).
CFWorldNode* NodeFactory_CFWorldNodeAdvanced();
CFWorldNode* NodeFactory_CFWorldNodeDummy();
