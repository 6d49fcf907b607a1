// The pages of the set-up window's areas in one include, each in its own file: the material,
// light, lighting style, object list, object style, vector and imported object pages and the
// render page.
#pragma once

#include "editor/DimenLightPropertiesTab.h"
#include "editor/DimenLightingStylesTab.h"
#include "editor/DimenLightsTab.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenObjectPages.h"
#include "editor/DimenObjectListTab.h"
#include "editor/DimenObjectStyleTab.h"
#include "editor/DimenTabBase.h"
#include "editor/RenderSettingsTab.h"

class DimenSwatch;
class MaterialX;
