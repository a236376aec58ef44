#include "world/CFSplineTransform.h"

CFSplineTransform::CFSplineTransform(unsigned int flags) : CFTransform(flags | FTRANSFORM_SPLINE) {}

// The placement itself is the spline node's to give; the transform keeps where it is to sit.
void CFSplineTransform::Evaluate(float t) { parameter = t; }
