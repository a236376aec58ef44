// Actor start-up and shutdown.
#pragma once

/// Actor start-up, called by the kernel after input; 1 on success.
int bInitActor();
void bShutdownActor();
/// Puts the actor layer into the tables of the layers below: the display's camera, lights, colour channels
/// and line colour (bdActorHooks), the framework's node search (feActorHooks); from bInitActor.
void baRegisterHooks();
