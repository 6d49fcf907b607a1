// The rich-text field driven by scripted keys and mouse through the Win32
// layer: caret places, vertical moves, word selection, the key table and its
// notices, the pixels of the field and the caret's blink, and the layout report.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/DocumentContext.h"
#include "editor/text_gradient/RichTextField.h"
#include "editor/text_gradient/TextLineLayout.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "tests/toolkit/ToolkitTestSupport.h"

namespace {

// Every character 10 pixels wide, ascent 30, descent 10 (lines 86 apart at 72 points).
void FixedMetrics(unsigned short, const TextAttr&, int* advance, TextCharMeasure* m)
{
    *advance = 10;
    m->ascent = 30;
    m->descent = 10;
    m->maxCharWidth = 12;
    m->externalLeading = 0;
}

int gMeasured = 0;

void CountedMetrics(unsigned short code, const TextAttr& attr, int* advance, TextCharMeasure* m)
{
    ++gMeasured;
    FixedMetrics(code, attr, advance, m);
}

std::string TextOf(TextBlock* b)
{
    std::string s;
    for (int i = 0; i < b->charCount(); ++i)
        s += static_cast<char>(b->charAt(i)->code);
    return s;
}

class RichTextField : public PanelTest {
protected:
    RichTextField() : PanelTest(qrRect(100, 100, 600, 400)) {}
    static void SetUpTestSuite() { RegisterTextClasses(); }
    void SetUp() override
    {
        PanelTest::SetUp();
        SetCurrentDocument(nullptr);
        SetTextCharMeasurer(FixedMetrics);
        source_ = new TextBlock(&scene_, "Text");
        field_.reset(new DimenTextEditField(root.get(), qrRect(10, 10, 410, 210), 27, 200, source_, defaults_));
        Click(20, 20);
        root->notes.clear();
    }
    void TearDown() override
    {
        field_.reset();
        SetTextCharMeasurer(nullptr);
        PanelTest::TearDown();
    }
    void Click(int x, int y)
    {
        POINT p = ScreenOf(field_->hwnd(), x, y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
    }
    void Type(const std::string& text)
    {
        for (char c : text) {
            if (c == '\r')
                Key(VK_RETURN);
            else
                Do(dmxwin::CharEvent(static_cast<unsigned char>(c)));
        }
        field_->updateLayout();
    }
    void Chord(int modifier, int vk)
    {
        KeyDown(modifier);
        Key(vk);
        KeyUp(modifier);
        field_->updateLayout();
    }
    void Caret(int* x, int* y, int* h)
    {
        field_->updateLayout();
        field_->caretInfo(x, y, h);
    }
    int Start() { return field_->selectionStart(); }

    SceneX scene_{"s"};
    TextBlock* source_ = nullptr;
    TextAttr defaults_;
    std::unique_ptr<DimenTextEditField> field_;
};

}  // namespace

TEST_F(RichTextField, KeysAndTheirNotices)
{
    Type("ab");
    EXPECT_EQ(TextOf(field_->textBlock()), "ab");
    EXPECT_EQ(root->values(), (std::vector<int>{5, 5}));
    EXPECT_EQ(root->notes[0].first, 27);
    root->notes.clear();
    Key(VK_TAB);
    qrEvent tab(field_.get(), WM_KEYDOWN, 9, 0);  // a 9 that reaches the field
    field_->onKeyDown(tab);
    EXPECT_EQ(TextOf(field_->textBlock()), "ab");
    Chord(VK_CONTROL, VK_RETURN);
    EXPECT_EQ(TextOf(field_->textBlock()), "ab");
    EXPECT_EQ(root->values(), (std::vector<int>{5, 5, -1}));
    Key(VK_RETURN);
    EXPECT_EQ(TextOf(field_->textBlock()), "ab\r");
    // Ctrl+A, Ctrl+C, Right, Ctrl+V, Ctrl+Z.
    Chord(VK_CONTROL, 'A');
    EXPECT_EQ(field_->selectionLength(), 3);
    Chord(VK_CONTROL, 'C');
    Key(VK_RIGHT);
    EXPECT_EQ(Start(), 3);
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(TextOf(field_->textBlock()), "ab\rab\r");
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(TextOf(field_->textBlock()), "ab\r");
    Key(VK_BACK);
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(TextOf(field_->textBlock()), "b");
}

TEST_F(RichTextField, CaretPlaces)
{
    int x, y, h;
    Caret(&x, &y, &h);  // empty text: the start of line 0
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 86);
    EXPECT_EQ(h, 30);
    Type("ab\r");
    Caret(&x, &y, &h);  // after a break: the next line's start
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 172);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(field_->caretLine(), 1);
    // A wrapped line: ten letters, a space, ten letters need 210 of 195 pixels.
    Type("aaaaaaaaaa bbbbbbbbbb");
    ASSERT_EQ(field_->lineTable().count(), 3);
    EXPECT_EQ(field_->lineTable().item(2).firstChar, 14);
    field_->setSelection(14, 0, true);
    Caret(&x, &y, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 86 * 3);
    field_->setSelection(13, 0, true);
    Caret(&x, &y, &h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 86 * 2);
}

TEST_F(RichTextField, VerticalMovesAndSelectionBounds)
{
    Type("abcdef\rabc\rabcdef");
    const int n = 17;
    field_->setSelection(15, 0, true);  // line 2, x 40
    Key(VK_UP);
    EXPECT_EQ(Start(), 10);  // line 1 ends at its break
    field_->updateLayout();
    EXPECT_EQ(field_->caretLine(), 1);
    Key(VK_UP);
    EXPECT_EQ(Start(), 3);
    Key(VK_UP);
    EXPECT_EQ(Start(), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Start(), n);
    // Shift+Right at the end changes nothing.
    Chord(VK_SHIFT, VK_RIGHT);
    EXPECT_EQ(Start(), n);
    EXPECT_EQ(field_->selectionLength(), 0);
    // Shift+Home selects back to the line's start; Page Up goes to the paragraph's.
    Chord(VK_SHIFT, VK_HOME);
    EXPECT_EQ(Start(), 11);
    EXPECT_EQ(field_->selectionLength(), 6);
    field_->setSelection(5, 0, true);
    Key(VK_NEXT);
    EXPECT_EQ(Start(), 6);
    Key(VK_END);
    EXPECT_EQ(Start(), 6);
    Key(VK_PRIOR);
    EXPECT_EQ(Start(), 0);
}

TEST_F(RichTextField, WordSelectionWithTheMouse)
{
    Type("one two three");
    // Double-click on "two" (x 40..70 in the text, plus the 5-pixel margin).
    POINT p = ScreenOf(field_->hwnd(), 5 + 50, 5 + 60);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    EXPECT_EQ(Start(), 4);
    EXPECT_EQ(field_->selectionLength(), 3);
    POINT q = ScreenOf(field_->hwnd(), 5 + 95, 5 + 60);  // into "three"
    MouseMove(q.x, q.y);
    EXPECT_EQ(Start(), 4);
    EXPECT_EQ(field_->selectionLength(), 9);
    POINT r = ScreenOf(field_->hwnd(), 5 + 5, 5 + 60);  // back into "one"
    MouseMove(r.x, r.y);
    MouseUp(r.x, r.y);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(field_->selectionLength(), 7);
    // A plain drag selects characters.
    POINT a = ScreenOf(field_->hwnd(), 5 + 12, 5 + 60), b = ScreenOf(field_->hwnd(), 5 + 33, 5 + 60);
    MouseDown(a.x, a.y);
    MouseMove(b.x, b.y);
    MouseUp(b.x, b.y);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(field_->selectionLength(), 2);
}

TEST_F(RichTextField, AltArrowsSetKerningSpacingAndLeading)
{
    Type("abc");
    Chord(VK_MENU, VK_LEFT);
    EXPECT_EQ(field_->textBlock()->charAttr(2)->kerning, -20);
    EXPECT_EQ(field_->textBlock()->charAttr(1)->kerning, 0);
    KeyDown(VK_CONTROL);
    Chord(VK_MENU, VK_LEFT);
    KeyUp(VK_CONTROL);
    EXPECT_EQ(field_->textBlock()->charAttr(2)->kerning, -120);
    field_->setSelection(0, 2, true);
    Chord(VK_MENU, VK_RIGHT);
    EXPECT_EQ(field_->textBlock()->charAttr(0)->spacing, 20);
    Chord(VK_MENU, VK_DOWN);  // automatic 86.4 becomes 86 + 2
    EXPECT_EQ(field_->textBlock()->charAttr(0)->leadingValue, 88);
}

// A key lays the text out once; paints and caret moves that change nothing measure no
// character, and a change of style or text lays it out afresh.
TEST_F(RichTextField, TheLayoutIsMeasuredOncePerChange)
{
    SetTextCharMeasurer(CountedMetrics);
    Type("Several words that wrap over more than one line of the field");
    field_->refresh();
    Pump();
    const int lines = field_->lineTable().count();
    ASSERT_GT(lines, 1);
    gMeasured = 0;
    for (int i = 0; i < 3; ++i) {
        field_->refresh();
        Pump();
    }
    Key(VK_LEFT);
    Pump();
    EXPECT_EQ(gMeasured, 0) << "paints and a caret move without a change";
    EXPECT_EQ(field_->lineTable().count(), lines);

    Do(dmxwin::CharEvent('s'));
    field_->refresh();
    Pump();
    EXPECT_GT(gMeasured, 0) << "a typed character";
    const int afterKey = gMeasured;
    EXPECT_LE(afterKey, 2 * 70) << "each character measured about once for the key";

    // A wider spacing of every character wraps the text into more lines.
    gMeasured = 0;
    field_->setSelection(0, field_->textLength(), true);
    field_->setSpacing(400);
    field_->refresh();
    Pump();
    EXPECT_GT(gMeasured, 0);
    EXPECT_GT(field_->lineTable().count(), lines);
}

TEST_F(RichTextField, PixelsAndTheBlinkingCaret)
{
    Type("  x");
    field_->setSelection(0, 1, true);
    field_->refresh();
    Pump();
    HWND w = field_->hwnd();
    EXPECT_EQ(Pixel(w, 300, 100), 0x808080u) << "the band beyond the wrap width";
    EXPECT_EQ(Pixel(w, 204, 100), 0x808080u);
    EXPECT_EQ(Pixel(w, 203, 100), 0xFFFFFFu);
    EXPECT_EQ(Pixel(w, 202, 100), 0xEEEEEEu);
    EXPECT_EQ(Pixel(w, 50, 150), 0xEEEEEEu);
    EXPECT_EQ(Pixel(w, 8, 91 - 20), 0xC5C5C5u) << "the selected space";
    EXPECT_EQ(Pixel(w, 18, 91 - 20), 0xEEEEEEu);
    if (const char* dir = std::getenv("DMX_SCREENSHOT_DIR"))
        dmxwin::SaveWindowPNG(w, std::string(dir) + "/text_field_selection.png");
    // The caret at 0 blinks every 400 ms while the field has the focus.
    field_->setSelection(0, 0, true);
    field_->refresh();
    Pump();
    EXPECT_EQ(Pixel(w, 5, 91 - 10), 0u);
    dmxwin::AdvanceClock(401);
    root->idleTree();
    Pump();
    EXPECT_FALSE(field_->caretVisible());
    EXPECT_EQ(Pixel(w, 5, 91 - 10), 0xEEEEEEu);
    dmxwin::AdvanceClock(300);
    root->idleTree();
    EXPECT_FALSE(field_->caretVisible());
    dmxwin::AdvanceClock(101);
    root->idleTree();
    Pump();
    EXPECT_TRUE(field_->caretVisible());
    EXPECT_EQ(Pixel(w, 5, 91 - 10), 0u);
    // Without the focus no caret is drawn.
    SetFocus(root->hwnd());
    field_->refresh();
    Pump();
    EXPECT_EQ(Pixel(w, 5, 91 - 10), 0xEEEEEEu);
}

TEST_F(RichTextField, LayoutReportIsWhole)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line\r";
    Type(text);
    const std::string report = TextLayoutReport(field_->lineTable(), 150, 0);
    EXPECT_EQ(report.substr(0, 27), "Start: 0  MaxLeading: 86.0\r");
    EXPECT_NE(report.find("Start: 150  MaxLeading: 86.4\rCaret: 150  Selection Size: 0"), std::string::npos);
    EXPECT_GT(report.size(), 256u);
}
