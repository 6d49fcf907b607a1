// The material manager of an editor: the keeper of the material swatches and
// of the palette's six docks.
#pragma once

class SceneObject;

class DimenMaterialManager {
public:
    // Releases the docks' links to the object's materials; with no docked
    // swatch there is nothing to release.
    void unlinkDockMaterials(SceneObject* object);
};
