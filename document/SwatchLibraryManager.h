// SwatchLibraryManager: what the material, object style and light managers share.
// Each keeps its swatches in a grid and reads and writes library files: no
// header, one "SceneX" block with the swatches' items, then one block per
// placed swatch, closed by a "Name" line.  While a library is read, the manager is pushed on the
// stream and its "begin" key takes the two kinds of block; a swatch block's
// "Name" line puts the swatch into the grid being read.
#pragma once

#include <cstring>
#include <vector>

#include "core/Registry.h"
#include "document/SwatchGrid.h"
#include "document/SwatchKinds.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"

class File;
class SceneX;

// One swatch of a library file as its block: "begin" and its type tag, what the swatch writes
// (its item's scene block last), a "Name" line with the swatch's name, "end" and the tag.  The
// managers of the four kinds write their library files' swatches so; swatch files have no
// "Name" line.
void WriteLibrarySwatchBlock(SceneStream* stream, DimenSwatch* swatch);

// Deletes every swatch of the grid; nothing is selected, no row is held.
template <class Swatch>
void EmptySwatchGrid(SwatchGrid<Swatch>& grid)
{
    grid.deleteAll();
    grid.deselectAll();
    grid.countRows();
}

// Deletes every swatch of the grid whose owner scene is the one given; the
// grid recounts its rows.
template <class Swatch>
void DeleteSwatchesOf(SwatchGrid<Swatch>& grid, SceneX* scene)
{
    for (int i = grid.count() - 1; i >= 0; --i)
        if (grid.at(i)->ownerScene() == scene)
            grid.remove(grid.at(i));
    grid.countRows();
}

// The first item of the swatch's kind in a scene, or null.
SceneItem* FirstLibraryItem(SceneX* scene, DimenMaterialStyle*);
SceneItem* FirstLibraryItem(SceneX* scene, DimenObjectStyle*);
SceneItem* FirstLibraryItem(SceneX* scene, DimenLightStyle*);

// One clash answer kept for the rest of a library load: 0 until asked, then
// the merge decision the user chose.
struct RememberedClashAnswer {
    int answer = 0;
};

// Asks the load's name-clash question (the interface text of that number, with
// "Replace old", "Rename new" and "Ignore new") unless this load already did;
// the merge decision, which holds for the rest of the load.
int AskClashOnce(RememberedClashAnswer* remembered, int text);

// The parts of a library load and save that do not depend on the kind.
class SwatchLibraryCore {
protected:
    // A swatch block read from a library, with the scratch scene its item
    // block was read into.
    struct ReadSwatch {
        DimenSwatch* swatch;
        SceneX* scratch;
    };

    // Reads the file into the library scene with the manager on the stack:
    // until the manager leaves the stack, the input ends or a command fails.
    // Each command's scene error is shown.  The result of the last command.
    static int readLibraryFile(File* file, SceneX* libraryScene, SceneRecord* manager);
    // The "begin" of a library block: "SceneX" into the library scene, the
    // swatch tag as a new swatch (made by make on a scratch scene of its own,
    // which its item block fills; both noted in made); any other tag (at most
    // 256 characters) fails.
    static int readLibraryBegin(SceneStream* stream, SceneX* libraryScene, const char* swatchTag,
                                DimenSwatch* (*make)(SceneX*), std::vector<ReadSwatch>* made);
    // Writes a scene of that name holding copies (mode 1) of the items, then
    // the manager's blocks; the scene exists only during the write.  0, or
    // -1 when the file cannot take the text.
    static int writeLibraryFile(File* file, const char* sceneName, const std::vector<SceneItem*>& items,
                                SceneRecord* manager, SceneX** libraryScene);
};

template <class Swatch>
class SwatchLibraryManager : public SceneRecord, protected SwatchLibraryCore {
public:
    // swatchTag: the type tag of the swatch blocks of the library files.
    SwatchLibraryManager(int columns, const char* swatchTag)
        : swatches_(new SwatchGrid<Swatch>(columns)), columns_(columns), swatchTag_(swatchTag)
    {
        RegisterKeywordsOnce(this, &SwatchLibraryManager::registerKeywords);
    }
    ~SwatchLibraryManager() override
    {
        delete swatches_;
        delete libraryScene_;
    }
    SwatchLibraryManager(const SwatchLibraryManager&) = delete;
    SwatchLibraryManager& operator=(const SwatchLibraryManager&) = delete;

    SwatchGrid<Swatch>& swatches() { return *swatches_; }

    // One table for the managers of a kind: "begin" takes the library scene
    // and the kind's swatch blocks.
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }

    // The library scene as a "SceneX" block, then each placed swatch as its block.
    int write(SceneStream* stream) override
    {
        int result = libraryScene_ ? libraryScene_->writeBlock(stream) : 0;
        for (int i = 0; result == 0 && i < swatches_->count(); ++i)
            if (swatches_->at(i)->isPlaced())
                WriteLibrarySwatchBlock(stream, swatches_->at(i));
        return result;
    }

    // Deletes every swatch.
    void deleteAllSwatches() { EmptySwatchGrid(*swatches_); }

    // Deletes every swatch whose owner scene is the one given (that scene is
    // going away).
    void forgetScene(SceneX* scene) { DeleteSwatchesOf(*swatches_, scene); }

protected:
    // The steps before and after reading a library file: the present grid is
    // set aside and a new one is read (with the library scene); the kept grid
    // comes back afterwards and the read grid is handed to the caller, who
    // deletes it.  Swatch blocks that no grid listed are deleted.
    SwatchGrid<Swatch>* readLibrary(File* file, SwatchGrid<Swatch>** kept)
    {
        *kept = swatches_;
        swatches_ = new SwatchGrid<Swatch>(columns_);
        delete libraryScene_;
        libraryScene_ = nullptr;
        libraryScene_ = new SceneX();
        made_.clear();
        try {
            readLibraryFile(file, libraryScene_, this);
        } catch (...) {
            finishRead(*kept);
            throw;
        }
        return finishRead(*kept);
    }


    // Writes the library file: the items given, then the placed swatches.
    int writeLibrary(File* file, const char* sceneName, const std::vector<SceneItem*>& items)
    {
        return writeLibraryFile(file, sceneName, items, this, &libraryScene_);
    }

    SceneX* libraryScene() { return libraryScene_; }
    void deleteLibraryScene()
    {
        delete libraryScene_;
        libraryScene_ = nullptr;
    }

    SwatchGrid<Swatch>* swatches_;

private:
    void registerKeywords() { registerKeyword("begin", readBegin); }
    static int readBegin(SceneStream* stream, SceneRecord* record)
    {
        SwatchLibraryManager* m = static_cast<SwatchLibraryManager*>(record);
        if (!m->libraryScene_)
            return kSceneBad;
        return readLibraryBegin(stream, m->libraryScene_, m->swatchTag_, &makeSwatch, &m->made_);
    }
    static DimenSwatch* makeSwatch(SceneX* scene) { return new Swatch(scene); }

    // Each swatch block read names the library item of its own item's name:
    // the swatch is bound to that item and takes the next free cell of the
    // read grid, in file order.  Swatches the grid does not list are deleted,
    // and so are the scratch scenes.
    SwatchGrid<Swatch>* finishRead(SwatchGrid<Swatch>* kept)
    {
        SwatchGrid<Swatch>* read = swatches_;
        swatches_ = kept;
        for (ReadSwatch& r : made_) {
            Swatch* s = static_cast<Swatch*>(r.swatch);
            SceneItem* own = libraryScene_ ? FirstLibraryItem(r.scratch, s) : nullptr;
            SceneItem* named = own ? libraryScene_->findItem(own->name()) : nullptr;
            if (named && std::strcmp(named->typeTag(), own->typeTag()) == 0) {
                s->setNameRef(named->nameRef(), libraryScene_);
                read->place(s, kSwatchUnplaced, kSwatchUnplaced);
            }
            if (!read->lists(s)) {
                s->setNameRef(NameRef(), nullptr);
                delete s;
            }
            delete r.scratch;
        }
        made_.clear();
        return read;
    }

    int columns_;
    const char* swatchTag_;
    SceneX* libraryScene_ = nullptr;
    std::vector<ReadSwatch> made_;
};
