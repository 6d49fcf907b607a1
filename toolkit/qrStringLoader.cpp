/*
 * Loads string-table entries through a module handle taken at construction; qrResourceText starts
 * empty and has the loader fill its buffer.
 */
#include "toolkit/qrStringLoader.h"

#include "core/System.h"

qrStringLoader::qrStringLoader() : module_(GetOwnModuleHandle())
{
}
qrStringLoader::~qrStringLoader()
{
}

int qrStringLoader::loadText(int number, char* buffer)
{
    if (!module_)
        return -1;
    LoadStringA(module_, static_cast<UINT>(number), buffer, 260);
    return 0;
}

qrResourceText::qrResourceText(qrStringLoader& loader, int number)
{
    text_[0] = '\0';
    loader.loadText(number, text_);
}
