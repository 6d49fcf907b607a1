// The text editing model: typing, deleting, restyling, queries, the snapshot
// history, copy and paste through the scrap and the system clipboard, and the
// working copies it keeps in the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "editor/text_gradient/TextBlockEditing.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_clipboard.h"
#include "platform/win/win_resources.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"

namespace {

std::string TextOf(TextBlock* b)
{
    std::string s;
    for (int i = 0; i < b->charCount(); ++i)
        s += static_cast<char>(b->charAt(i)->code);
    return s;
}

void PutClipboard(const std::vector<unsigned short>& units, size_t bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    std::memcpy(p, units.data(), std::min(bytes, units.size() * 2));
    GlobalUnlock(h);
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
}

void Type(TextEditModel& m, const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c == '\r')
            m.newParagraph();
        else
            m.typeChar(static_cast<unsigned char>(*c));
    }
}

class TextEditing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTextClasses(); }
    void SetUp() override
    {
        dmxwin::ResetTestState();
        context_.prefs = &prefs_;
        SetCurrentDocument(&context_);
        source_ = new TextBlock(&scene_, "Text");
    }
    void TearDown() override
    {
        SetCurrentDocument(nullptr);
        dmxwin::ResetTestState();
    }

    SceneX scene_{"s"};
    TextBlock* source_ = nullptr;
    DimenEditorPrefs prefs_;
    DocumentContext context_;
    TextAttr defaults_;
};

}  // namespace

TEST_F(TextEditing, TypingSnapshotsUndoAndRedo)
{
    TextEditModel m(source_, 200, defaults_);
    EXPECT_EQ(m.historyCount(), 1);
    Type(m, "ab cd");
    EXPECT_EQ(TextOf(m.textBlock()), "ab cd");
    EXPECT_EQ(m.historyCount(), 2);  // the one before the space
    m.undo();
    EXPECT_EQ(TextOf(m.textBlock()), "ab");
    EXPECT_EQ(m.selectionStart(), 2);
    m.redo();
    EXPECT_EQ(TextOf(m.textBlock()), "ab cd");
    m.undo();
    EXPECT_EQ(m.historyIndex(), 0);
    m.typeChar(' ');  // drops the redo state before recording
    EXPECT_EQ(m.historyCount(), 2);
    EXPECT_EQ(m.historyIndex(), 1);
    EXPECT_EQ(TextOf(m.textBlock()), "ab ");
    // Deleting backward at the start records a snapshot and changes nothing else.
    m.setSelection(0, 0, true);
    int before = m.historyCount();
    m.deleteBackward();
    EXPECT_EQ(m.historyCount(), before + 1);
    EXPECT_EQ(TextOf(m.textBlock()), "ab ");
    EXPECT_EQ(m.selectionStart(), 0);
    // Undo past the first snapshot and redo past the last do nothing.
    for (int i = 0; i < 10; ++i)
        m.undo();
    EXPECT_EQ(m.historyIndex(), -1);
    for (int i = 0; i < 10; ++i)
        m.redo();
    EXPECT_EQ(m.historyIndex(), m.historyCount() - 1);
}

TEST_F(TextEditing, HistoryDepthFollowsThePreferenceAndKeepsOne)
{
    struct Case {
        int depth, count, index;
    } cases[] = {{5, 5, 4}, {2, 2, 1}, {0, 1, 0}, {-3, 1, 0}};
    for (const Case& c : cases) {
        prefs_.setNumberUndos(c.depth);
        TextEditModel m(source_, 200, defaults_);
        for (int i = 0; i < 6; ++i)
            m.typeChar(' ');
        EXPECT_EQ(m.historyCount(), c.count) << c.depth;
        EXPECT_EQ(m.historyIndex(), c.index) << c.depth;
        m.undo();
        EXPECT_EQ(m.textBlock()->charCount(), 5) << c.depth;
    }
}

TEST_F(TextEditing, RestoredSelectionIsBroughtWithinTheText)
{
    TextEditModel m(source_, 200, defaults_);
    Type(m, "abcdef");
    m.setSelection(1, 5, true);
    m.setMaxWidth(300, true);  // a selection-only snapshot of (1, 5)
    m.typeChar('x');           // replaces the selection without a snapshot
    EXPECT_EQ(TextOf(m.textBlock()), "ax");
    m.undo();  // restores the selection (1, 5) over a text of two characters
    EXPECT_EQ(m.maxWidth(), 200);
    EXPECT_EQ(m.selectionStart(), 1);
    EXPECT_EQ(m.selectionLength(), 1);
    m.typeChar('y');
    EXPECT_EQ(TextOf(m.textBlock()), "ay");
}

TEST_F(TextEditing, InsertionMarks)
{
    TextEditModel empty(source_, 200, defaults_);
    Type(empty, "abc");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(empty.textBlock()->charAt(i)->origIndex, -99);

    for (int i = 0; i < 9; ++i) {
        source_->insertChar(i, 'a' + i, &defaults_, false);
        source_->charAt(i)->origIndex = i;
    }
    TextEditModel m(source_, 200, defaults_);
    m.setSelection(8, 0, true);
    Type(m, "xyz");  // after the character marked 7
    for (int i = 8; i < 11; ++i)
        EXPECT_EQ(m.textBlock()->charAt(i)->origIndex, -107);
    EXPECT_EQ(m.textBlock()->charAt(11)->origIndex, 8);
    // Replacing a selection takes the mark of its first character.
    m.setSelection(2, 3, true);
    m.typeChar('Q');
    EXPECT_EQ(m.textBlock()->charAt(2)->origIndex, -102);
    EXPECT_EQ(TextOf(m.textBlock()), "abQfghxyzi");
}

TEST_F(TextEditing, LeadingValuesAndTargets)
{
    TextEditModel m(source_, 200, defaults_);
    Type(m, "abc");
    const struct {
        double in, stored;
    } cases[] = {{0.05, 0.1}, {0.0, -1000.0}, {-3.0, -1000.0}, {24.0, 24.0}};
    for (const auto& c : cases) {
        m.setLeading(c.in);
        EXPECT_EQ(m.textBlock()->charAttr(2)->leadingValue, c.stored) << c.in;
        EXPECT_EQ(m.typingAttr().leadingValue, c.stored) << c.in;
        EXPECT_EQ(m.textBlock()->charAttr(1)->leadingValue, -1000.0) << "only the character before the caret";
    }
    m.setSpacing(50);
    m.setKerning(-20);
    EXPECT_EQ(m.textBlock()->charAttr(2)->spacing, 50);
    EXPECT_EQ(m.textBlock()->charAttr(2)->kerning, -20);
    EXPECT_EQ(m.textBlock()->charAttr(1)->spacing, 0);
    // Size with nothing selected changes only the typing attributes.
    m.setSize(30);
    EXPECT_EQ(m.typingAttr().size, 30);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.textBlock()->charAttr(i)->size, 72);
    // Every run stays contiguous.
    EXPECT_NE(m.textBlock()->charAttr(1), m.textBlock()->charAttr(2));
}

TEST_F(TextEditing, QueriesOverTheSelection)
{
    TextEditModel m(source_, 200, defaults_);
    Type(m, "ab");
    m.setSelection(0, 1, true);
    m.setSize(12);
    m.setSelection(1, 1, true);
    m.setSize(18);
    bool same = true;
    m.setSelection(0, 2, true);
    EXPECT_EQ(m.size(&same), 18);
    EXPECT_FALSE(same);
    m.setSelection(0, 1, true);
    EXPECT_EQ(m.size(&same), 12);
    EXPECT_TRUE(same);
    m.setSelection(0, 2, true);
    EXPECT_EQ(m.leading(&same), -1.2 * 18);
    EXPECT_FALSE(same);
    EXPECT_EQ(m.widthScale(&same), 100);
    EXPECT_TRUE(same);
}

TEST_F(TextEditing, AlignmentChangesWholeParagraphs)
{
    TextEditModel m(source_, 200, defaults_);
    Type(m, "ab\rcd\ref");
    m.setSelection(4, 0, true);  // inside "cd"
    m.setAlignment(2);
    const int expected[] = {0, 0, 0, 2, 2, 2, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m.textBlock()->charAttr(i)->alignment, expected[i]) << i;
    EXPECT_EQ(m.typingAttr().alignment, 2);
    // A selection from the first paragraph into the last reaches all three.
    m.setSelection(1, 6, true);
    m.setAlignment(3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m.textBlock()->charAttr(i)->alignment, 3) << i;
}

TEST_F(TextEditing, ScrapAndClipboard)
{
    PutClipboard({'a', 13, 10, 'b', 0, 'z'}, 12);
    TextEditModel m(source_, 200, defaults_);
    m.copy();  // empty selection: the scrap stays empty
    EXPECT_EQ(m.scrapLength(), 0);
    m.paste();
    EXPECT_EQ(TextOf(m.textBlock()), "a\rb");
    // One copied character wins over the clipboard from then on.
    m.setSelection(2, 1, true);
    m.copy();
    m.setSelection(3, 0, true);
    m.paste();
    m.paste();
    EXPECT_EQ(TextOf(m.textBlock()), "a\rbbb");
    // Cut removes the selection and keeps it for pasting.
    m.setSelection(0, 1, true);
    m.cut();
    EXPECT_EQ(TextOf(m.textBlock()), "\rbbb");
    m.setSelection(4, 0, true);
    m.paste();
    EXPECT_EQ(TextOf(m.textBlock()), "\rbbba");
}

TEST_F(TextEditing, OddAndHugeClipboardData)
{
    // Odd byte count: only whole units; no terminator: the size bounds the read.
    PutClipboard({'x', 'y', 'z'}, 5);
    {
        TextEditModel m(source_, 200, defaults_);
        m.paste();
        EXPECT_EQ(TextOf(m.textBlock()), "xy");
    }
    // Ten megabytes of text stop at the edited text's limit.
    std::vector<unsigned short> big(5 * 1024 * 1024, 'q');
    PutClipboard(big, big.size() * 2);
    TextEditModel m(source_, 200, defaults_);
    m.paste();
    EXPECT_EQ(m.textBlock()->charCount(), kMaxEditedTextLength);
    m.typeChar('r');
    EXPECT_EQ(m.textBlock()->charCount(), kMaxEditedTextLength);
}

TEST_F(TextEditing, WorkingCopiesLeaveTheSceneOnEveryWayOut)
{
    Type(*std::make_unique<TextEditModel>(source_, 200, defaults_), "x");
    auto names = [this]() {
        std::vector<std::string> v;
        for (int i = 0; i < scene_.textBlockCount(); ++i)
            v.push_back(scene_.textBlock(i)->name());
        return v;
    };
    const std::vector<std::string> before = names();
    ASSERT_EQ(before.size(), 1u);
    try {
        TextEditModel a(source_, 200, defaults_);
        TextEditModel b(source_, 200, defaults_);  // a second editor gets names of its own
        Type(a, "abc def");
        a.copy();
        Type(b, "x y");
        EXPECT_GE(scene_.textBlockCount(), 7);
        std::vector<std::string> now = names();
        std::sort(now.begin(), now.end());
        EXPECT_EQ(std::adjacent_find(now.begin(), now.end()), now.end()) << "working names are unique";
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(names(), before);
    TextEditModel c(source_, 200, defaults_);
    c.release();
    EXPECT_EQ(names(), before);
    EXPECT_EQ(c.textBlock(), nullptr);
    c.undo();
    c.typeChar('a');
    c.paste();
    EXPECT_EQ(names(), before);
}
