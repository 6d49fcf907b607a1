// The light manager: copying lights between scenes.
#include "document/DimenLightManager.h"

#include "document/DocumentContext.h"
#include "materials/LightX.h"
#include "scene/SceneX.h"

void CopySceneLights(SceneX* from, SceneX* to)
{
    if (!from || !to || from == to)
        return;
    for (int i = 0; i < from->lightCount(); ++i) {
        LightX* light = static_cast<LightX*>(from->light(i));
        if (!light)
            continue;
        SceneNode* there = to->findLight(light->name());
        LightX* target = there ? static_cast<LightX*>(there) : new LightX(to, light->name(), light);
        if (there)
            target->copyFrom(light);
        static_cast<SceneNode*>(target)->SceneNode::setFlags(light->isEnabled() ? 0 : 1, kNodeDisabled);
    }
    // At most seven lights.
    while (to->lightCount() > 7) {
        SceneItem* last = to->light(to->lightCount() - 1);
        if (!last || !to->deleteItem(last))
            break;
    }
}

void DimenLightManager::copyLightsTo(SceneX* target)
{
    CopySceneLights(CurrentScene(), target);
}

void DimenLightManager::copyLightsFrom(SceneX* source)
{
    CopySceneLights(source, CurrentScene());
}

void DimenLightingStyleManager::removeSwatches(bool onlySelected)
{
    for (int i = swatches_.count() - 1; i >= 0; --i) {
        DimenLightingStyle* style = swatches_.at(i);
        if (!onlySelected || style->isSelected())
            swatches_.remove(style);
    }
    swatches_.countRows();
}
