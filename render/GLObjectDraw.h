// Drawing one scene object with OpenGL: whether it is drawn, selection
// colours and boxes, the transparency stipple, and its groups in the ordinary
// lit pass, the projected-spot passes and the reflection pass, each group
// with the OpenGL state of its material.
#pragma once

#include "core/Color.h"
#include "core/Vector.h"

class MaterialX;
class SceneObject;
struct GLDrawState;

struct GLPassState {
    const GLDrawState* state = nullptr;
    const ColorRGBA* ambient = nullptr;
    bool reflection = false;
    bool colourMap = false;
};

void drawObject(SceneObject* object, const GLDrawState* state, const ColorRGBA* ambient, bool noStipple,
                const Vector3& eye, bool reflectNow, bool* reflectionOut);
void drawObjectReflection(SceneObject* object, const GLDrawState* state, const ColorRGBA* ambient, bool noStipple,
                          const Vector3& eye);
void setupMaterial(MaterialX* material, const ColorRGBA* ambient, const GLDrawState* state);
bool bindMaterialTexture(MaterialX* material, const GLDrawState* state);
bool wantsColourTexture(MaterialX* material, const GLDrawState* state);
bool wantsReflection(MaterialX* material, const GLDrawState* state);
bool wantsWhiteTexture(MaterialX* material, const GLDrawState* state);
void drawBoxOutline(const Box3& box);
// Mipmapped linear filtering of the bound 2D texture when the state or the
// preference asks for high-quality textures; nearest otherwise.
void setTextureFiltering(const GLDrawState* state);
// The 32 x 32 stipple of an opacity below 1 (128 bytes); null for 1 and above.
const unsigned char* stipplePattern(double opacity);

// The material callbacks of the passes.
bool ordinaryMaterialCallback(MaterialX* material, void* pass);
bool baseMaterialCallback(MaterialX* material, void* pass);
bool colourMapMaterialCallback(MaterialX* material, void* pass);
bool reflectionMaterialCallback(MaterialX* material, void* pass);
// Present for callers that want them; no pass uses them.
bool setupOnlyMaterialCallback(MaterialX* material, void* pass);
bool drawAllMaterialCallback(MaterialX* material, void* pass);
bool diffuseColourMaterialCallback(MaterialX* material, void* pass);
