// Line layout and character placement: line breaking, alignment and
// justification, base shift, width scale, measuring in Debian's DejaVu Sans,
// drawing through the inverting path, and damaged blocks.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <string>

#include "editor/text_gradient/TextLineLayout.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"

namespace {

// Every character 10 pixels wide ('W' 30), ascent 30, descent 10.
void FixedMetrics(unsigned short code, const TextAttr&, int* advance, TextCharMeasure* m)
{
    *advance = code == 'W' ? 30 : 10;
    m->ascent = 30;
    m->descent = 10;
    m->maxCharWidth = 12;
    m->externalLeading = 0;
}

class TextLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTextClasses(); }
    void SetUp() override
    {
        dmxwin::ResetTestState();
        SetTextCharMeasurer(FixedMetrics);
        block_ = new TextBlock(&scene_, "Text");
    }
    void TearDown() override
    {
        SetTextCharMeasurer(nullptr);
        dmxwin::ResetTestState();
    }
    // Appends text (\r a paragraph break) in attribute run a (a new run when null).
    TextAttr* Add(const std::string& text, TextAttr* a = nullptr)
    {
        if (!a)
            a = block_->addAttr();
        int run = block_->indexOfAttr(a);
        for (char c : text) {
            TextChar* ch = block_->addChar();
            ch->code = static_cast<unsigned char>(c);
            ch->attrIndex = run;
        }
        return a;
    }
    void Layout(int width)
    {
        LayoutTextLines(block_, lines_, width, defaults_);
        PlaceTextChars(block_, lines_, width, defaults_, false, 0, 0, 0, 0, 0, nullptr);
    }
    int LineWidth(int line)
    {
        int first = lines_.item(line).firstChar;
        int end = line + 1 < lines_.count() ? lines_.item(line + 1).firstChar : block_->charCount();
        while (end > first && block_->charAt(end - 1)->isBreak())
            --end;  // trailing breaks
        double sum = 0;
        for (int i = first; i < end; ++i) {
            if (block_->charAt(i)->code != 13)
                sum += block_->charAt(i)->width;
        }
        return static_cast<int>(sum);
    }

    SceneX scene_{"s"};
    TextBlock* block_ = nullptr;
    TextAttr defaults_;
    qrqrArray<TextLine> lines_{0, 10};
};

}  // namespace

TEST_F(TextLayout, LineBreaking)
{
    Layout(200);  // empty: one line measured from a space in the defaults
    ASSERT_EQ(lines_.count(), 1);
    EXPECT_EQ(lines_.item(0).ascent, 30);
    EXPECT_EQ(lines_.item(0).height, 40);
    EXPECT_EQ(lines_.item(0).leading, 1.2 * 72);

    Add("ab cd ef");
    Layout(0);  // every word on its own line
    ASSERT_EQ(lines_.count(), 3);
    EXPECT_EQ(lines_.item(1).firstChar, 3);
    EXPECT_EQ(lines_.item(2).firstChar, 6);
    EXPECT_FALSE(lines_.item(1).paragraphStart);

    Layout(200);
    EXPECT_EQ(lines_.count(), 1);
    EXPECT_EQ(lines_.item(0).width, 80);
}

TEST_F(TextLayout, OverflowingWordAndTrailingSpaces)
{
    Add("WWWWW");
    Layout(50);  // 150 pixels in 45: stays and overflows
    ASSERT_EQ(lines_.count(), 1);
    EXPECT_EQ(lines_.item(0).width, 150);

    block_->deleteChars(0, 5);
    Add("a  b");
    Layout(30);  // a and two spaces fill 30 - 5 minus nothing; b wraps
    ASSERT_EQ(lines_.count(), 2);
    EXPECT_EQ(lines_.item(1).firstChar, 3);
    EXPECT_EQ(lines_.item(0).width, 10);  // both spaces' widths taken off
}

TEST_F(TextLayout, ParagraphBreaks)
{
    Add("x\r\ry");
    Layout(200);
    ASSERT_EQ(lines_.count(), 3);
    EXPECT_EQ(lines_.item(1).firstChar, 2);
    EXPECT_EQ(lines_.item(2).firstChar, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines_.item(i).paragraphStart) << i;
    // Later lines lie below: base lines grow by each line's leading.
    EXPECT_EQ(block_->charAt(0)->posY, 86);
    EXPECT_EQ(block_->charAt(3)->posY, 86 * 3);
    EXPECT_EQ(block_->charAt(1)->width, 0);
}

TEST_F(TextLayout, AlignmentAndJustification)
{
    // Two paragraphs of five words each, wrapped at 100 (95 usable).
    TextAttr* a = Add("aa bb cc dd ee\raa bb cc dd ee");
    a->alignment = 3;
    Layout(100);
    ASSERT_EQ(lines_.count(), 4);
    EXPECT_EQ(LineWidth(0), 95);  // justified
    EXPECT_EQ(LineWidth(2), 95);
    EXPECT_LT(LineWidth(1), 95);  // last line of the paragraph
    EXPECT_LT(LineWidth(3), 95);  // last line of the text
    EXPECT_EQ(block_->charAt(0)->posX, 2.5 - 50);

    a->alignment = 4;
    Layout(100);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LineWidth(i), 95) << i;

    // A forced line without spaces spreads the extra between its letters.
    block_->deleteChars(0, block_->charCount());
    TextAttr* b = Add("abc");
    b->alignment = 4;
    Layout(100);
    EXPECT_EQ(block_->charAt(0)->width + block_->charAt(1)->width, 10 + 10 + 65);
    EXPECT_EQ(block_->charAt(2)->width, 10);

    // Centre and right.
    const struct {
        int alignment, x;
    } cases[] = {{0, 0}, {1, 32}, {2, 65}};
    for (const auto& c : cases) {
        b->alignment = c.alignment;
        Layout(100);
        EXPECT_EQ(lines_.item(0).x, c.x) << c.alignment;
    }
}

TEST_F(TextLayout, BaseShiftAndWidthScale)
{
    TextAttr* a = Add("ab");
    a->baseShift = 50;
    a->widthScale = 150;
    Layout(200);
    EXPECT_EQ(lines_.item(0).height, 40);
    EXPECT_EQ(block_->charAt(0)->baseShift, 20);
    EXPECT_EQ(block_->charAt(0)->posY, 86 - 20);
    EXPECT_EQ(block_->charAt(0)->width, 15);
    EXPECT_EQ(block_->charAt(1)->posX - block_->charAt(0)->posX, 15);
}

TEST_F(TextLayout, DamagedBlocksTerminate)
{
    // Marks 1 and 10 take no width and break nothing.
    Add("ab\ncd");
    block_->charAt(1)->code = 1;
    Layout(200);
    EXPECT_EQ(lines_.count(), 1);
    EXPECT_EQ(block_->charAt(2)->width, 0);
    EXPECT_EQ(block_->charAt(1)->width, 0);
    EXPECT_EQ(block_->charAt(3)->posX, block_->charAt(1)->posX);
    EXPECT_EQ(block_->charAt(1)->posX, block_->charAt(0)->posX + 10);

    // Runs out of range, sizes and scales that are not numbers or huge.
    block_->charAt(0)->attrIndex = 99;
    block_->charAt(4)->attrIndex = -5;
    TextAttr* huge = Add("xyz");
    huge->size = 1e300;
    huge->leadingValue = std::nan("");
    huge->baseShift = 1e300;
    huge->widthScale = -1e300;
    huge->spacing = std::nan("");
    std::string many;
    for (int i = 0; i < 3334; ++i)
        many += "qq ";
    Add(many);
    Layout(300);
    EXPECT_GT(lines_.count(), 10);
    EXPECT_EQ(block_->charAt(0)->attrIndex, 99);
}

TEST_F(TextLayout, DejaVuMetricsAndTheInvertingPath)
{
    SetTextCharMeasurer(nullptr);
    DimenTextManager::ClearCatalogue();
    BuildFontCatalogue();
    int found = 0;
    DimenTextManager::findFontByName("DejaVu Sans", &found);
    if (!found)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    TextAttr a;
    a.setName("DejaVu Sans");
    a.fontIndex = DimenTextManager::findFontByName("DejaVu Sans", nullptr);
    a.size = 72;
    a.rebuildFont();

    // FreeType's advance of 'M' at 72 pixels per em.
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
    FT_Fixed adv = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, 'M'), FT_LOAD_NO_SCALE, &adv);
    const long expected = std::lround(static_cast<double>(adv) * 72 / face->units_per_EM);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    int advance = 0;
    TextCharMeasure m;
    MeasureTextChar('M', a, &advance, &m);
    EXPECT_EQ(advance, expected);
    EXPECT_GT(m.ascent, 50);
    a.widthScale = 150;
    MeasureTextChar('M', a, &advance, &m);
    EXPECT_EQ(advance, static_cast<int>(expected * 1.5));

    // An 'I' at 150 % drawn over the field's grey and, to its right half, the highlight.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 200;
    info.bmiHeader.biHeight = -150;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, 200, 150}, right = {0, 0, 200, 150};
    HBRUSH grey = CreateSolidBrush(RGB(0xEE, 0xEE, 0xEE));
    HBRUSH high = CreateSolidBrush(RGB(0xC5, 0xC5, 0xC5));
    FillRect(dc, &all, grey);
    TextAttr* run = Add("I");
    run->copyFrom(a);
    LayoutTextLines(block_, lines_, 200, defaults_);
    // The stem of the I: find its dark columns on the grey, then repaint the right part.
    PlaceTextChars(block_, lines_, 200, defaults_, true, 0, 0, 0, 0, 0, dc);
    int darkLeft = -1, darkRight = -1;
    const int row = 5 + static_cast<int>(block_->charAt(0)->posY) - 20;
    for (int x = 0; x < 200; ++x) {
        if ((GetPixel(dc, x, row) & 0xFF) < 0x40) {
            if (darkLeft < 0)
                darkLeft = x;
            darkRight = x;
        }
    }
    ASSERT_GE(darkLeft, 0) << "the glyph shows dark on the grey";
    EXPECT_GT(darkRight - darkLeft + 1, 8);  // DejaVu's stem of about 7 pixels, half as wide again
    FillRect(dc, &all, grey);
    right.left = darkLeft + 1;
    FillRect(dc, &right, high);
    PlaceTextChars(block_, lines_, 200, defaults_, true, 0, 0, 0, 0, 0, dc);
    EXPECT_LT(GetPixel(dc, darkLeft, row) & 0xFF, 0x40u);
    const unsigned onHighlight = GetPixel(dc, darkLeft + 2, row) & 0xFF;
    EXPECT_LT(onHighlight, 0xC5u);
    EXPECT_EQ(GetPixel(dc, 199, row) & 0xFF, 0xC5u);
    EXPECT_EQ(GetPixel(dc, 0, row) & 0xFF, 0xEEu);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteObject(grey);
    DeleteObject(high);
    DeleteDC(dc);
    DimenTextManager::ClearCatalogue();
}
