// Scalar angle functions (radians) and the polynomial sine and cosine.
#pragma once

/// sin x for x in [-pi, pi], by polynomial (single precision only).
float bmVanillaSinApproxMinusPiToPi(float x);
/// cos x for x in [-pi, pi], by polynomial.
float bmVanillaCosApproxMinusPiToPi(float x);
/// sin x for any x: reduced into (-pi, pi], then the polynomial.
float bmVanillaSinApprox(float x);
/// cos x for any x: reduced into (-pi, pi], then the polynomial.
float bmVanillaCosApprox(float x);
/// a wrapped into [-pi, pi].
float bmVanillaAngularLimit(float a);
/// Unsigned angular distance between headings a and b, 0 to pi (inputs within a turn of each other).
float bmVanillaFindShortestAngle(float a, float b);
/// Signed turn from heading a to heading b, in (-pi, pi].
float bmVanillaFindShortestAngleSigned(float a, float b);
/// The heading a fraction t of the way from a to b along the shorter turn, magnitude below 2 pi.
float bmVanillaAngleSlerp(float a, float b, float t);
