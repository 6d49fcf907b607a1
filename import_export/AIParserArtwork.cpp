// AIParser as the importer's ArtworkReader.
#include "import_export/AIParserArtwork.h"

#include "document/ArtworkImport.h"
#include "import_export/AIParser.h"
#include "objects/Profile.h"

namespace {

// Adapts one AIParser, held by value, to the ArtworkReader interface: parse() fills the parser's
// item list, which recordCount() and record() then read, while colour() works on its colour table.
class AIParserArtworkReader : public ArtworkReader {
public:
    AIParserArtworkReader(SceneX* scene, const char* path) : parser_(scene) { parser_.setFileName(path); }

    bool parse(bool asLayers, const char* layerName, bool singleProfile, bool dismantleGroups) override
    {
        // Matched by position: asLayers becomes byLayer and dismantleGroups becomes ignoreGroups,
        // so swapping two bools would still compile.
        return parser_.parse(asLayers, layerName, singleProfile, dismantleGroups);
    }
    int recordCount() override { return parser_.items().count(); }
    ArtworkRecord record(int i) override
    {
        ArtworkRecord record;
        // With 3 items, indexes -1 and 3 both give a default record.
        if (i < 0 || i >= parser_.items().count())
            return record;
        AIParserItem* item = parser_.items().item(i);
        record.profile = item->profile;
        record.name = item->name;
        record.noFill = item->noFill;
        record.fill = item->fill;
        record.noStroke = item->noStroke;
        record.stroke = item->stroke;
        record.paintKind = item->profile ? item->profile->paintMode() : ProfileI::kPaintFill;
        return record;
    }
    ArtworkColour colour(const ColorRGBA& colour) override
    {
        AIColorEntry* entry = parser_.colourEntryFor(colour);
        ArtworkColour result;
        result.name = entry->name;
        // Passes the slot's address, so a material stored through it is found again when an equal
        // colour returns the same entry.
        result.material = &entry->material;
        return result;
    }

private:
    AIParser parser_;
};

ArtworkReader* MakeReader(SceneX* scene, const char* path)
{
    // No pointer is kept here, so the receiver has to delete the reader.
    return new AIParserArtworkReader(scene, path);
}

}  // namespace

void InstallArtworkReader()
{
    SetArtworkReaderFactory(MakeReader);
}

void UninstallArtworkReader()
{
    SetArtworkReaderFactory(nullptr);
}
