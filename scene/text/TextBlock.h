// Text blocks (kind 14, "TextBlock"): the characters of one 3D text.
//
// This is the stand-in the extruded objects need until the fonts and 3D
// text work lands: a block holds one record per character with the box
// values the layout reads; every character is drawn by an ObjectX whose face
// is a ProfileT naming the block and the character's index.
#pragma once

#include "core/qrqrArray.h"
#include "scene/SceneItem.h"

class SceneX;
class SceneStream;

struct TextChar {
    double CharWidth = 0.0;
    double CharBaseY = 0.0;
    double CharBaseShift = 0.0;
    // A line break, or a character that draws nothing.
    int breakChar = 0;

    bool isBreak() const { return breakChar != 0; }
};

class TextBlock : public SceneItem {
public:
    TextBlock(SceneX* owner, const char* name);
    TextBlock(SceneX* owner, const char* name, TextBlock* source);
    TextBlock(SceneX* owner, TextBlock* source, int copyMode);
    ~TextBlock() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "TextBlock"; }
    int kind() override { return kItemTextBlock; }
    void markUsed() override { setMarked(true); }
    bool removeChar(int index) override;
    bool charIsBreak(int index) override;

    qrqrArray<TextChar>& chars() { return chars_; }
    int charCount() const { return chars_.count(); }
    // Appends a character; answers its index.
    int addChar(const TextChar& c) { return chars_.append(c); }

private:
    void registerBlockKeywords();
    static int handleEnd(SceneStream*, SceneRecord*);

    qrqrArray<TextChar> chars_{0, 10};
};

// Adds "TextBlock" to the item class table and installs the character
// services the extruded objects use.
int RegisterTextClasses();
