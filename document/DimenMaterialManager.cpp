// The material manager.
#include "document/DimenMaterialManager.h"

void DimenMaterialManager::unlinkDockMaterials(SceneObject*)
{
}
