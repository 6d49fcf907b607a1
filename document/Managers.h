// The document's managers in one include: the camera-view list, the object
// manager, the object style and material managers, the light manager and the
// lighting style manager, each in its own header.
#pragma once

#include "document/CameraViews.h"
#include "document/DimenLightManager.h"
#include "document/DimenLightingStyleManager.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/ObjectManager.h"
