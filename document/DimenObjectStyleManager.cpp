// The object style manager.
#include "document/DimenObjectStyleManager.h"

void DimenObjectStyleManager::markStyleChanged(const char* styleName)
{
    changed_.push_back(styleName ? styleName : "");
}
