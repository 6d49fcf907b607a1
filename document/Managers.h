// The document's managers in one include: the camera-view list, the object
// manager, the object style and material managers and the light managers,
// each in its own header.
#pragma once

#include "document/CameraViews.h"
#include "document/DimenLightManager.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/ObjectManager.h"
