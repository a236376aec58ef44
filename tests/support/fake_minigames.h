// The in-level minigames' nodes for a test: one controller of each of the
// four classes, and minigame reference points, each made by its own factory
// with its node-class name and a class of the game's table, as a world script
// makes them. A test sets their event words and flags; the nodes and their
// classes are freed with the object. Needs the engine heap.
#pragma once
#include <vector>

#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/entityclasses/managers/CECAsteroidsClasses.h"
#include "game/entityclasses/managers/CECScrapScrambleClasses.h"
#include "game/entityclasses/managers/CECSneakySneakyManager.h"
#include "game/entityclasses/managers/CECWakeyShakeyClasses.h"
#include "game/minigames/CAsteroidsController.h"
#include "game/minigames/CMiniGameBase.h"
#include "game/minigames/CScrapScrambleController.h"
#include "game/minigames/CSneakySneakyController.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

/// The four controllers, in this order.
enum EFakeController { FAKE_SCRAPSCRAMBLE, FAKE_WAKEYSHAKEY, FAKE_ASTEROIDS, FAKE_SNEAKYSNEAKY, FAKE_CONTROLLERS };

struct FakeMiniGames {
  FakeMiniGames() {
    controllers[FAKE_SCRAPSCRAMBLE] = make(NodeFactory_CScrapScrambleController, "CScrapScrambleController",
                                           FENTCLASS_SCRAPSCRAMBLEMANAGER);
    controllers[FAKE_WAKEYSHAKEY] = make(NodeFactory_CWakeyShakeyControllerRevolution,
                                         "CWakeyShakeyControllerRevolution", FENTCLASS_WAKEYSHAKEYMANAGERREVOLUTION);
    controllers[FAKE_ASTEROIDS] =
        make(NodeFactory_CAsteroidsController, "CAsteroidsController", FENTCLASS_ASTEROIDSCONTROLLER);
    controllers[FAKE_SNEAKYSNEAKY] =
        make(NodeFactory_CSneakySneakyController, "CSneakySneakyController", FENTCLASS_SNEAKYSNEAKYMANAGER);
  }
  ~FakeMiniGames() {
    for (CFWorldNode* n : nodes) {
      n->entityClass = nullptr;
      delete n;
    }
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
  }
  FakeMiniGames(const FakeMiniGames&) = delete;
  FakeMiniGames& operator=(const FakeMiniGames&) = delete;

  CMiniGameController* Controller(int which) const { return static_cast<CMiniGameController*>(controllers[which]); }
  /// A minigame reference point of class id `classId` (337 or a child of it; -1: no class).
  CMiniGameBase* MiniGame(int classId = FENTCLASS_REFPOINTMINIGAME) {
    return static_cast<CMiniGameBase*>(make(NodeFactory_CMiniGameBase, "CMiniGameBase", classId));
  }
  /// A node of that factory and node-class name, with a new instance of class id `classId` (-1: none).
  CFWorldNode* make(TFNodeFactory factory, const char* className, int classId) {
    CFWorldNode* n = factory();
    n->classNameCrc = bkStringCRC(className, 0);
    if (classId >= 0) {
      classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[classId]));
      n->entityClass = classes.back();
    }
    nodes.push_back(n);
    return n;
  }

  CFWorldNode* controllers[FAKE_CONTROLLERS] = {};
  std::vector<CFWorldNode*> nodes;
  std::vector<CFEntityClass*> classes;
};
