// Conversions between the engine's row-vector 4×4 matrices and the graphics
// library's 3×4 layout (column vectors, translation in column 3), and the
// cofactor inverse that gives skinned bones their normal matrices.
#pragma once

/// Writes the transpose of b · a (b applied first) into out: 16 floats with rows 4, else the first 12 (3×4).
void bMatMultiplyTranspose(float* out, const float a[4][4], const float b[4][4], int rows);
/// The engine 4×4 of a 3×4 matrix of twelve floats in the graphics library's layout.
void bMatCopyTranspose(float out[4][4], const float* in);
/// Inverse of in's upper 3×3 into out (and out4's upper 3×3 with zero fourth column when given);
/// 0 with nothing written for a singular matrix.
int bmMatInverseGCNorm(float out[3][3], float out4[4][4], const float in[4][4]);
