// The model readers' fuzz targets: the input is written to a file of the
// reader's extension and imported into a fresh scene.
#pragma once

#include <functional>
#include <new>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectXStyle.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"

namespace fuzz {

inline void ImportModel(const char* fileName, const uint8_t* data, size_t size,
                        const std::function<void(const char*, SceneNode*, SceneItemList&)>& read)
{
    // The readers' error boxes are answered without being drawn.
    static const bool registered = (RegisterMaterialClasses(), RegisterObjectClasses(),
                                    dmxwin::AnswerMessageBoxesUnseen(true), true);
    (void)registered;
    const std::string path = WriteInput(fileName, data, size);
    try {
        SceneX scene("models");
        new MaterialX(&scene, "defaultMtl");
        SceneItemList created(0, 10);
        read(path.c_str(), scene.root(), created);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace fuzz
