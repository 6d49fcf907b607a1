// FuzzDocument: one document of the editor (preferences, camera views,
// object, light and swatch managers, scene manager) made current for the
// document readers, with HOME and the plug-in folder in the scratch folder.
// Made once per process; the readers replace its scene on every input.
#pragma once

#include <string>

#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/Managers.h"
#include "document/ObjectManager.h"

class FuzzDocument {
public:
    // The process's document (made on first use).
    static FuzzDocument& Instance();

    DimenSceneManager* manager() { return &manager_; }
    // Closes the scene and the swatch bins an input filled, so that the input frees what it
    // made: an input that ends with more blocks allocated than freed is run again and the
    // whole heap searched for leaks, which costs more than the input.
    void endInput() { manager_.closeScene(true); }
    // The place of a file of the plug-in folder.
    std::string pluginFile(const char* name) const;

private:
    FuzzDocument();

    std::string plugin_;
    DimenEditorPrefs prefs_;
    DimenCameraViewList views_;
    DimenObjectManager objects_;
    DimenLightManager lights_;
    DimenObjectStyleManager styles_;
    DimenMaterialManager materials_;
    DimenLightingStyleManager lightingStyles_;
    DocumentContext context_;
    DimenSceneManager manager_;
};
