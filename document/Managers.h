// The document's managers in one include: the camera-view list, the object
// manager and the light manager, each in its own header.
#pragma once

#include "document/CameraViews.h"
#include "document/DimenLightManager.h"
#include "document/ObjectManager.h"
