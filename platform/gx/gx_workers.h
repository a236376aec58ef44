// Worker threads of the rasteriser: one call runs a function on up to n threads
// (the caller's among them) and returns when all that started are done.
#pragma once

namespace gxh {
/// Runs fn(k, context) for k = 0 on the caller's thread and k = 1 … n − 1 on helpers. fn takes shared work
/// until none is left, so the caller's call alone finishes it: a helper that has not started by the time the
/// caller's returns is skipped.
void runParallel(int n, void (*fn)(int k, void* context), void* context);
}  // namespace gxh
