// The presentation's side of the conversations: the speakers of the playing
// conversation (its node's rows, or the built-in row of a one-line one), the
// line's shot on the conversation camera and the speakers' animations.
#pragma once

class CConversationManager;

/// A conversation starts: unless a background or cutscene one, the camera active now is kept for the return
/// and (hideHud) the HUD is suspended.
void gConversationStartView(CConversationManager* manager, bool hideHud);
/// Fills the conversation hooks.
void gInitConversations();
