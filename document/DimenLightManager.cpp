// The light manager: copying the seven scene lights between scenes by index.
#include "document/DimenLightManager.h"

#include <new>

#include "core/errors.h"
#include "document/DocumentContext.h"
#include "materials/LightX.h"
#include "scene/SceneX.h"

namespace {

// The lights the manager works on: "Ambient" and "Light 1" to "Light 6".
constexpr int kManagedLights = 7;

LightX* LightAt(SceneX* scene, int i)
{
    return scene && i < scene->lightCount() ? static_cast<LightX*>(scene->light(i)) : nullptr;
}

}  // namespace

void DimenLightManager::copyLightsTo(SceneX* target)
{
    SceneX* current = CurrentScene();
    if (!target || !current || target == current)
        return;
    for (int i = 0; i < kManagedLights; ++i) {
        LightX* light = LightAt(current, i);
        if (!light)
            continue;
        SceneNode* there = target->findLight(light->name());
        LightX* copy = there ? static_cast<LightX*>(there) : new (std::nothrow) LightX(target, light->name());
        if (!copy)
            ThrowOutOfMemory();
        *copy = *light;
        static_cast<SceneNode*>(copy)->SceneNode::setFlags(light->isEnabled() ? 0 : kNodeDisabled, kNodeDisabled);
    }
}

void DimenLightManager::copyLightsFrom(SceneX* source)
{
    SceneX* current = CurrentScene();
    if (!source || !current || source == current)
        return;
    for (int i = 0; i < kManagedLights; ++i) {
        LightX* light = LightAt(current, i);
        LightX* from = LightAt(source, i);
        if (!light || !from)
            continue;
        *light = *from;
        static_cast<SceneNode*>(light)->SceneNode::setFlags(from->isEnabled() ? 0 : kNodeDisabled, kNodeDisabled);
    }
    // At most seven lights.
    while (current->lightCount() > kManagedLights) {
        SceneItem* last = current->light(current->lightCount() - 1);
        if (!last || !current->deleteItem(last))
            break;
    }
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
