// The cutscene actions: a full cutscene started (or kept until the one
// playing ends), the cutscene camera and a cutscene actor held across a cut,
// and the cutscene's conversation moved on a line. Without the resident
// mode's managers, or a node of the kind named, they do nothing.
#pragma once
#include <cstdint>

#include "game/script/actions/fFlightActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

/// "PlayCutscene": (cutscene camera, option) - a full cutscene, kept until the one playing ends.
FENGINE_ACTION(PlayCutscene, "PlayCutscene", VerbNodeFlag, 0x597147B2u)
/// "CutsceneCameraCut": (seconds) the playing cutscene's camera keeps its view; 0 or less holds nothing.
FENGINE_ACTION(CutsceneCameraCut, "CutsceneCameraCut", VerbFloat, 0xDC6D9AB7u)
/// "CutsceneActorCut": (actor, sixtieths) the actor is held across the cut.
FENGINE_ACTION(CutsceneActorCut, "CutsceneActorCut", VerbNodeFloat, 0x3906F5DCu)
/// "NextCutsceneConversationLine": the first line, the next one, or, after the last, the conversation's end.
FENGINE_ACTION(NextCutsceneConversationLine, "NextCutsceneConversationLine", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fCutsceneActionRows[] = {
    fVerbRow("PlayCutscene", PlayCutscene, PbfPlayCutscene),
    fVerbRow("CutsceneCameraCut", CutsceneCameraCut, PbfCutsceneCameraCut),
    fVerbRow("CutsceneActorCut", CutsceneActorCut, PbfCutsceneActorCut),
    fVerbRow("NextCutsceneConversationLine", NextCutsceneConversationLine, PbfNextCutsceneConversationLine),
};

