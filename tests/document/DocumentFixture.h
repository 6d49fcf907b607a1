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
        char pattern[] = "/tmp/dmxdocXXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root = made;
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
        ASSERT_EQ(std::system(("mkdir -p '" + root + "/config' '" + root + "/Documents' '" + root + "/plugin'").c_str()), 0);
        HostSetPluginPath((root + "/plugin/libdimensiator.so").c_str());
        ResetPluginFolderCache();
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
        ResetPluginFolderCache();
        EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
    }

    std::string Path(const std::string& name) { return root + "/" + name; }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name)
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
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

    std::string root;
    DimenEditorPrefs prefs;
    DimenCameraViewList views;
    DimenObjectManager objects;
    DimenLightManager lights;
    DocumentContext context;
    std::unique_ptr<DimenSceneManager> manager;
};
