/*
 * Types into text fields through simulated input and checks the visible text, the accepted text
 * and the notes sent to the parent. A field keeps an accepted copy, savedText, beside what its
 * window shows; Enter moves the window's text into it, and Escape or a refused empty entry copies
 * it back. Notes are pairs of the field's number and a code, 1 for a change or commit and 2 for
 * Tab. Gaining focus selects the whole content, so typing replaces what was there.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPanel.h"

namespace {

// A failed assertion in here returns from this helper alone; the calling test carries on.
void PutOnClipboard(const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The terminating zero is part of CF_TEXT, hence the extra byte, and the clipboard requires a
    // moveable block. Once SetClipboardData succeeds the block belongs to the system and must not
    // be freed.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

using Notes_t = std::vector<std::pair<int, int>>;

class EditFieldTest : public PanelTest {
protected:
    EditFieldTest() : PanelTest(qrRect(100, 100, 400, 300), false) {}
    void Type(qrEditField& f, const std::string& text)
    {
        // Pumping lets the field handle its focus message and select its text before the first
        // character arrives. Typing "7" over "5" therefore gives "7" and not "57".
        SetFocus(f.hwnd());
        Pump();
        // Unsigned, so that characters above 127 do not turn negative.
        for (unsigned char c : text)
            Do(dmxwin::CharEvent(c));
    }
};

TEST_F(EditFieldTest, FiltersOfTheTypedCharacters)
{
    // Judging by the fields in this test, the first flag after the number limits input to digits,
    // the second makes the field multi-line and the third turns typed letters into capitals.
    qrEditField digits(qrRect(10, 10, 110, 30), root.get(), 21, true, false, false, false, false);
    char name[32];
    digits.className(name);
    EXPECT_STREQ(name, "qrEditField");
    EXPECT_EQ(digits.childId(), 0);
    // The letter and the space are dropped; the minus sign and the decimal point pass.
    Type(digits, "-1a2 .5");
    EXPECT_EQ(TextOf(digits.hwnd()), "-12.5");
    // Tab is reported (changed: 1, then 2) and dropped.
    root->notes.clear();
    Do(dmxwin::CharEvent(9));
    EXPECT_EQ(root->notes, (Notes_t{{21, 1}, {21, 2}}));
    EXPECT_EQ(TextOf(digits.hwnd()), "-12.5");

    qrEditField upper(qrRect(10, 40, 110, 60), root.get(), 22, false, false, true, false, false);
    Type(upper, "abc");
    EXPECT_EQ(TextOf(upper.hwnd()), "ABC");
    PutOnClipboard("xyz");
    // Character 22 pastes. The clipboard text keeps its small letters, so the conversion to
    // capitals applies to typed characters and not to pasted ones.
    Do(dmxwin::CharEvent(22));
    EXPECT_EQ(TextOf(upper.hwnd()), "ABCxyz");

    // A digits-only multi-line field drops the main Enter; the keypad Enter commits it.
    qrEditField lines(qrRect(10, 70, 110, 120), root.get(), 23, true, true, false, false, false);
    Type(lines, "12");
    root->notes.clear();
    Do(dmxwin::CharEvent(13));
    EXPECT_EQ(TextOf(lines.hwnd()), "12");
    EXPECT_TRUE(root->notes.empty());
    // The extended-key flag is what tells the keypad Enter from the main one.
    KeyDown(VK_RETURN | dmxwin::kExtendedKeyFlag);
    KeyUp(VK_RETURN | dmxwin::kExtendedKeyFlag);
    EXPECT_EQ(root->notes, (Notes_t{{23, 1}}));
    EXPECT_STREQ(lines.savedText(), "12");

    // A plain multi-line field takes the main Enter as a new line, up to its line limit.
    qrEditField text(qrRect(120, 70, 220, 120), root.get(), 24, false, true, false, false, false);
    text.setMaxLines(1);
    Type(text, "a\rb\rc");
    // A limit of 1 lets one line break in: the first return is taken, the second is dropped, and
    // "c" joins the second line.
    EXPECT_EQ(TextOf(text.hwnd()), "a\r\nbc");
    EXPECT_EQ(text.maxLines(), 1);
}

TEST_F(EditFieldTest, EnterEscapeTabAndBlur)
{
    qrEditField field(qrRect(10, 10, 110, 30), root.get(), 21, false, false, false, false, false);
    field.setText("5");
    Type(field, "7");
    root->notes.clear();
    // Enter commits: it sends one note, gives the focus to the parent and makes "7" the accepted
    // text.
    Do(dmxwin::CharEvent(13));
    EXPECT_EQ(root->notes, (Notes_t{{21, 1}}));
    EXPECT_EQ(GetFocus(), root->hwnd());
    EXPECT_STREQ(field.savedText(), "7");

    // Escape restores the accepted text and reports.
    Type(field, "99");
    root->notes.clear();
    Do(dmxwin::CharEvent(27));
    EXPECT_EQ(TextOf(field.hwnd()), "7");
    EXPECT_EQ(root->notes, (Notes_t{{21, 1}}));

    // Emptied without allowEmpty: the previous text comes back, twice in a row.
    for (int round = 0; round < 2; ++round) {
        SetFocus(field.hwnd());
        Pump();
        // Selects everything, so that a single Backspace empties the field.
        SendMessageA(field.hwnd(), EM_SETSEL, 0, -1);
        Do(dmxwin::CharEvent(8));
        EXPECT_EQ(TextOf(field.hwnd()), "");
        Do(dmxwin::CharEvent(13));
        EXPECT_EQ(TextOf(field.hwnd()), "7") << round;
        // The second round would fail if the first had stored the empty text as accepted.
        EXPECT_STREQ(field.savedText(), "7");
    }

    // Tab unchanged: only 2.
    SetFocus(field.hwnd());
    Pump();
    root->notes.clear();
    Do(dmxwin::CharEvent(9));
    EXPECT_EQ(root->notes, (Notes_t{{21, 2}}));

    // Leaving with a change reports each time until committed.
    Type(field, "8");
    root->notes.clear();
    SetFocus(root->hwnd());
    // Each focus change is pumped by itself, so the field sees every arrival and departure.
    Pump();
    SetFocus(field.hwnd());
    Pump();
    SetFocus(root->hwnd());
    Pump();
    // Leaving does not commit, so the same "8" still counts as a change the second time.
    EXPECT_EQ(root->notes, (Notes_t{{21, 1}, {21, 1}}));
}

TEST_F(EditFieldTest, ValuesSelectionAndControlClick)
{
    qrEditField field(qrRect(10, 10, 110, 30), root.get(), 21, false, false, false, false, false);
    field.setDouble(0.5);
    EXPECT_EQ(TextOf(field.hwnd()), "0.5");
    // Very small values are shown in exponent form, and getDouble reads that form back.
    field.setDouble(0.0000001);
    EXPECT_EQ(TextOf(field.hwnd()), "1e-07");
    EXPECT_DOUBLE_EQ(field.getDouble(), 1e-07);
    field.setInt(-42);
    EXPECT_EQ(field.getInt(), -42);
    field.setText(std::string(300, 'x').c_str());
    // Of 300 characters, 255 are kept, in the accepted text and in the window alike.
    EXPECT_EQ(std::strlen(field.savedText()), 255u);
    EXPECT_EQ(TextOf(field.hwnd()).size(), 255u);
    char shortText[64];
    field.getText(shortText);
    // A 64-byte buffer receives 63 characters and the terminating zero.
    EXPECT_EQ(std::strlen(shortText), 63u);

    // Focus selects everything; the blur removes the selection.
    field.setText("hello");
    SetFocus(field.hwnd());
    Pump();
    // Starting from 9 keeps an unanswered message from passing as a selection that begins at 0.
    DWORD a = 9, b = 9;
    SendMessageA(field.hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 5u);
    SetFocus(root->hwnd());
    Pump();
    SendMessageA(field.hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    // Equal ends mean an empty selection, wherever the caret is.
    EXPECT_EQ(a, b);

    // A Control-click reports the field itself.
    root->notes.clear();
    const POINT p = ScreenOf(field.hwnd(), 5, 5);
    KeyDown(VK_CONTROL);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    KeyUp(VK_CONTROL);
    ASSERT_FALSE(root->notes.empty());
    // The code is the field's address cut down to an int. With 64-bit pointers the upper half is
    // lost, so it can be compared like this but not turned back into a pointer.
    EXPECT_EQ(root->notes[0], std::make_pair(21, static_cast<int>(reinterpret_cast<std::intptr_t>(&field))));
}

}  // namespace
