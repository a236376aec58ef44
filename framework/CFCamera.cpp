#include "framework/CFCamera.h"

CFCamera* fCurrentCamera = nullptr;
