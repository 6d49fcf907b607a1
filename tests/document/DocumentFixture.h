// A document with its preferences and managers, HOME in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/UserFolders.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemClasses.h"
#include "document/Managers.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/win32.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

// The names of the scene's selected items, in selection order.
inline std::vector<std::string> SelectedNames(SceneX* scene)
{
    std::vector<std::string> names;
    for (int i = 0; i < scene->selectionCount(); ++i)
        names.push_back(scene->selectedItem(i)->name());
    return names;
}

// A text block of the characters with one text object per character, whose
// face is the character's profile; place(object, i) sets each object up further.
template <class Place>
TextBlock* TextWithCharObjects(SceneX* scene, const char* name, const char* chars, Place place)
{
    TextBlock* block = new TextBlock(scene, name);
    for (int i = 0; chars[i]; ++i) {
        TextChar* c = block->addChar();
        c->code = chars[i];
        c->origIndex = i;
        std::string base = std::string(name) + " " + chars[i] + std::to_string(i);
        new ProfileT(scene, (base + " face").c_str(), block, i);
        ObjectX* o = new ObjectX(scene, base.c_str());
        o->setFace((base + " face").c_str());
        place(o, i);
    }
    return block;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(root.empty());
        HostSetPluginPath((root + "/plugin/libdimensiator.so").c_str());
        dmxwin::ResetTestState();
        RegisterDocumentItemClasses();
        if (!DefaultsLibrary())
            LoadDefaultsLibrary();
        context.prefs = &prefs;
        context.cameraViews = &views;
        context.objectManager = &objects;
        context.lightManager = &lights;
        manager.reset(new DimenSceneManager());
        context.sceneManager = manager.get();
        SetCurrentDocument(&context);
    }
    void TearDown() override
    {
        manager.reset();
        SetCurrentDocument(nullptr);
        HostSetPluginPath(nullptr);
    }

    std::string Path(const std::string& name) { return root + "/" + name; }
    void Write(const std::string& name, const std::string& text) { dmxtest::WriteFileText(Path(name), text); }
    std::string Read(const std::string& name) { return dmxtest::ReadFileText(Path(name)); }
    // Reads a file into the manager as a project is read.
    int ReadProject(const std::string& name)
    {
        FilePath path(Path(name).c_str());
        File file(path);
        if (file.openRead() != 0)
            return -100;
        return manager->readSceneFile(&file, false, true, false, true);
    }
    int WriteProject(const std::string& name)
    {
        FilePath path(Path(name).c_str());
        File file(path);
        if (file.openWrite() != 0)
            return -100;
        int r = manager->writeProject(&file);
        file.close();
        return r;
    }

    // HOME and the XDG folders in a temporary folder for the whole test.
    dmxtest::TempHome home;
    std::string root = home.root();
    DimenEditorPrefs prefs;
    DimenCameraViewList views;
    DimenObjectManager objects;
    DimenLightManager lights;
    DocumentContext context;
    std::unique_ptr<DimenSceneManager> manager;
};
