// The game's five hooks into the framework's main driver.
#pragma once

/// First hook, before the kernel starts; may change the heap size (KB), the init flags and the kernel parameter.
void feClientInit(int* heapSizeKB, unsigned int* initFlags, void** kernelParameter);
/// After the framework's classes are registered: the game's name, classes and configuration.
void feRegisterClientClasses();
/// After start-up, before the first frame: queues the first modes.
void feClientEnterMainLoop();
/// Once the frame loop has ended.
void feClientExitMainLoop();
/// After every mode has been popped.
void feClientShutdown();

/// Starts the world runtime with the game's vocabulary and entity classes (demoVerbs: the demo's own verbs
/// too). The script tier above fills it at start-up (game/startup.cpp); left empty, no runtime starts.
extern void (*gStartWorldRuntime)(bool demoVerbs);

/// Fills the effects' noise tables; feClientInit runs it from generator state 1 and then puts the state back.
/// The effects tier fills it at start-up (game/startup.cpp); left empty, the tables stay zero.
extern void (*gInitNoiseTables)();
