#include "scene/text/TextBlock.h"

#include "objects/ObjectX.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <cstring>

namespace {

TextBlock* AsTextBlock(SceneItem* item)
{
    if (!item || item->itemKind() != kItemTextBlock || std::strcmp(item->typeTag(), "TextBlock") != 0)
        return nullptr;
    return static_cast<TextBlock*>(item);
}

bool CharMetrics(SceneItem* item, int index, TextCharMetrics* out)
{
    TextBlock* block = AsTextBlock(item);
    if (!block || index < 0 || index >= block->charCount())
        return false;
    const TextChar& c = block->chars().item(index);
    out->width = c.CharWidth;
    out->baseY = c.CharBaseY;
    out->baseShift = c.CharBaseShift;
    return true;
}

int DuplicateChar(SceneItem* item, int index)
{
    TextBlock* block = AsTextBlock(item);
    if (!block || index < 0 || index >= block->charCount())
        return -1;
    TextChar copy = block->chars().item(index);
    return block->addChar(copy);
}

}  // namespace

int RegisterTextClasses()
{
    SetTextBlockHooks(CharMetrics, DuplicateChar);
    return RegisterSceneItemClassOf<TextBlock>("TextBlock");
}

TextBlock::TextBlock(SceneX* owner, const char* name) : SceneItem(owner, kItemTextBlock, name)
{
    registerBlockKeywords();
}

TextBlock::TextBlock(SceneX* owner, const char* name, TextBlock* source) : SceneItem(owner, kItemTextBlock, name)
{
    registerBlockKeywords();
    chars_ = source->chars_;
}

TextBlock::TextBlock(SceneX* owner, TextBlock* source, int copyMode)
    : SceneItem(owner, kItemTextBlock, source, copyMode)
{
    registerBlockKeywords();
    chars_ = source->chars_;
}

TextBlock::~TextBlock() {}

Registry* TextBlock::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void TextBlock::registerBlockKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("end", handleEnd);
}

int TextBlock::write(SceneStream* stream)
{
    return SceneItem::write(stream);
}

bool TextBlock::removeChar(int index)
{
    if (index >= 0 && index < chars_.count())
        chars_.removeRange(index, 1, false);
    return chars_.count() == 0;
}

bool TextBlock::charIsBreak(int index)
{
    return index >= 0 && index < chars_.count() && chars_.item(index).isBreak();
}

int TextBlock::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "TextBlock") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
