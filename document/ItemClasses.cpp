#include "document/ItemClasses.h"

#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"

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
}
