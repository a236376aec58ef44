// The actor layer's lights, as far as start-up needs them: the platform's
// light set-up. Light records, lists and hardware lights come with the lights.
#pragma once

/// Sets up the platform's lights; 0 on failure.
int bInitLightsPlatformSpecific();
