// A skinned figure of boxes as glTF 2.0 text: a skeleton of joints under a
// "motion" node, a box bound wholly to each boxed joint, and clips of
// animated joints. The giant's and the bosses' figures are written this way.
#pragma once
#include <string>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {

struct FigureJoint {
  const char* name;
  int parent;       // index in the joint list, -1: child of "motion"
  float at[3];      // bind position in model space
  float half[3];    // box half sizes; 0: no box
  float centre[3];  // box centre from the joint
  float turn;       // rest turn about Y, degrees
};

struct FigureClip {
  const char* name;
  std::vector<float> times;  // seconds
  std::vector<AnimChannel> channels;
};

/// The glTF node of joint j: node 0 is the body, 1 "motion", 2 + j the joints.
inline int figureNodeOf(int joint) { return 2 + joint; }

/// The rotation keys of joint j turning by those degrees about one axis.
inline AnimChannel figureSwing(int joint, const std::vector<double>& degrees, double x, double y, double z) {
  return {figureNodeOf(joint), "rotation", rotationKeys(degrees, x, y, z)};
}

/// The figure's glTF text, its buffer embedded as a data URI.
std::string boxFigureGltf(const std::vector<FigureJoint>& skeleton, const std::vector<FigureClip>& clips);

}  // namespace revtool
