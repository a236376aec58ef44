// Cameras: what the rest of the framework reads of the current camera.
#pragma once

class CFTransform;

class CFCamera {
 public:
  /// The transform the camera uses, or null.
  CFTransform* transform = nullptr;
};

/// The camera whose view was set up last, or null.
extern CFCamera* fCurrentCamera;
