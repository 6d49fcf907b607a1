#include "document/ItemClasses.h"

#include "animation/AnimTrack.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "document/DimenSceneManager.h"
#include "document/ObjectManager.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextObjects.h"

void RegisterDocumentItemClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterMaterialClasses();
    LightX::registerClass();
    RegisterProfileClasses();
    RegisterObjectXStyleClass();
    RegisterObjectClasses();
    RegisterObjectXClasses();
    RegisterTextClasses();
    RegisterAnimationClasses();
    // Deleting a character object lowers the original indices of the
    // characters after it in its block.
    SetTextCharIndexHook(&LowerTextCharOrigIndex);
    // A text duplicated in a scene finds the scene's default items there.
    SetSceneDefaultsHook(&EnsureSceneDefaults);
}
