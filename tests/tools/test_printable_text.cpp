// The form in which dmxhost writes text that quotes a file's bytes: nothing but printable text
// reaches the terminal.
#include <gtest/gtest.h>

#include <string>

#include "tools/dmxhost/console.h"

namespace {

// Pins down three ways of showing bytes: PrintableText takes a whole text, PrintableLine a text
// that must stay on one line, and PrintablePieces a text that comes in parts. The table pairs
// input bytes with the exact output, a refused byte becoming \x and two upper-case hex digits. The
// pieces are held to the same result: what take returns, joined in order and followed by finish,
// equals PrintableText of the joined input.
struct EscapeCase {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(PrintableText, ControlsAndBytesOutsideUtf8AreEscapedAndAllElseKept)
{
    // Escaping goes byte by byte, and reading starts afresh after a refused byte: in E2 E2 82 AC
    // only the first E2 is escaped, and the other three still form a character. Backslashes stay
    // single, so a second pass changes nothing, but a typed \x41 looks just like an escape. The
    // NUL case gives its length, 8, because a plain literal would end at the NUL.
    const EscapeCase cases[] = {
        {"plain text", "Motion Blur Offset: 0.5 (100%)", "Motion Blur Offset: 0.5 (100%)"},
        {"a backslash stays as it is", "C:\\dir\\x41 \\", "C:\\dir\\x41 \\"},
        {"terminal controls", "Motion\x1B]0;PWNED\x07\x1B[31mRED", "Motion\\x1B]0;PWNED\\x07\\x1B[31mRED"},
        {"NUL, CR, backspace, DEL", std::string("a\0b\rc\bd\x7F", 8), "a\\x00b\\x0Dc\\x08d\\x7F"},
        {"line breaks and tabs are kept", "one\ttwo\nthree\n", "one\ttwo\nthree\n"},
        {"valid multibyte characters are kept", "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 \xC2\xA0",
         "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 \xC2\xA0"},
        {"the highest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"C1 controls (CSI, OSC)",
         "a\xC2\x9B"
         "31m\xC2\x9D",
         "a\\xC2\\x9B31m\\xC2\\x9D"},
        {"lone continuation bytes", "a\x80 b\xBF\xBF", "a\\x80 b\\xBF\\xBF"},
        {"Latin-1 text", "Caf\xE9 na\xEFve", "Caf\\xE9 na\\xEFve"},
        {"overlong forms", "\xC0\xAF \xC1\xBF \xE0\x80\xAF \xF0\x80\x80\xAF",
         "\\xC0\\xAF \\xC1\\xBF \\xE0\\x80\\xAF \\xF0\\x80\\x80\\xAF"},
        {"surrogates", "\xED\xA0\x80 \xED\xBF\xBF", "\\xED\\xA0\\x80 \\xED\\xBF\\xBF"},
        {"past U+10FFFF and bytes never used", "\xF4\x90\x80\x80 \xF5\x80\x80\x80 \xFE\xFF",
         "\\xF4\\x90\\x80\\x80 \\xF5\\x80\\x80\\x80 \\xFE\\xFF"},
        {"a sequence cut short by the end", "ab\xE2\x82", "ab\\xE2\\x82"},
        {"a four-byte sequence cut short by the end", "\xF0\x9F\x98", "\\xF0\\x9F\\x98"},
        {"a sequence cut short by a plain byte",
         "\xE2\x82"
         "A\xC3",
         "\\xE2\\x82A\\xC3"},
        {"a sequence cut short by another lead byte", "\xE2\xE2\x82\xAC", "\\xE2\xE2\x82\xAC"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = PrintableText(c.text);
        EXPECT_EQ(shown, c.shown);
        // What is shown is shown again as it is.
        EXPECT_EQ(PrintableText(shown), shown);
    }
}

TEST(PrintableText, OneLineEscapesItsLineBreaks)
{
    // Only the line feed is treated differently by the two functions: both keep the tab and escape
    // the carriage return, even before a line feed.
    EXPECT_EQ(PrintableLine("name \"a\nb\"\tc\r\n"), "name \"a\\x0Ab\"\tc\\x0D\\x0A");
    EXPECT_EQ(PrintableText("name \"a\nb\"\tc\r\n"), "name \"a\nb\"\tc\\x0D\n");
}

// A character split between two writes of a stream, at each of its bytes: none of it is shown
// before its last byte comes, and then it is shown whole, as written.  One cut short for good (no
// write brings its rest) is escaped at the end.
TEST(PrintableText, ACharacterSplitBetweenTwoWritesIsShownWhole)
{
    // One character of each UTF-8 length, one to four bytes.
    const std::string characters[] = {"A", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const std::string& character : characters) {
        for (size_t at = 0; at <= character.size(); ++at) {
            SCOPED_TRACE(std::to_string(character.size()) + "-byte character split after byte " +
                         std::to_string(at));
            // A fresh object for each split, since it carries unfinished bytes from one take to
            // the next.
            PrintablePieces pieces;
            const std::string first = "a" + character.substr(0, at);
            const std::string second = character.substr(at) + "b";
            const std::string shownFirst = pieces.take(first.data(), first.size());
            // For a three-byte character split at 2, the first take returns just "a" and the
            // second the whole character and "b".
            EXPECT_EQ(shownFirst, at == character.size() ? first : "a");
            const std::string shownSecond = pieces.take(second.data(), second.size());
            EXPECT_EQ(shownFirst + shownSecond, "a" + character + "b");
            EXPECT_EQ(pieces.finish(), "");
        }
        // A one-byte character cannot be cut, so "A" skips this loop.
        for (size_t at = 1; at < character.size(); ++at) {
            SCOPED_TRACE(std::to_string(character.size()) + "-byte character cut after byte " +
                         std::to_string(at));
            PrintablePieces pieces;
            const std::string cut = "a" + character.substr(0, at);
            const std::string shown = pieces.take(cut.data(), cut.size());
            EXPECT_EQ(shown + pieces.finish(), PrintableText(cut));
            // Without this, the comparison above would also pass if both sides let the raw bytes
            // through.
            EXPECT_NE(PrintableText(cut).find("\\x"), std::string::npos) << "a cut character is escaped";
        }
    }
}

}  // namespace
