// Worker threads of the rasteriser: one call runs a function on n threads
// (the caller's among them) and returns when all are done.
#pragma once

namespace gxh {
/// Runs fn(k, context) for k = 0 … n − 1, each on its own thread (k = 0 on the caller's).
void runParallel(int n, void (*fn)(int k, void* context), void* context);
}  // namespace gxh
