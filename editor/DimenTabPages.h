// The pages of the set-up window's areas, each under the name it keeps (the render page has its
// own file).  The material, light and object pages
// are shown as their background and name; each answers the operations that
// the pane, the editor application, the viewer, the palettes and the
// document call with the plainest result: no edited material, empty docks,
// no swatch bins.  The object list page has its own file.
#pragma once

#include "editor/DimenLightPropertiesTab.h"
#include "editor/DimenLightingStylesTab.h"
#include "editor/DimenLightsTab.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenMaterialPaletteTab.h"
#include "editor/DimenNamedPage.h"
#include "editor/DimenObjectPages.h"
#include "editor/DimenObjectListTab.h"
#include "editor/DimenObjectStyleTab.h"
#include "editor/DimenTabBase.h"
#include "editor/RenderSettingsTab.h"

class DimenSwatch;
class MaterialX;

