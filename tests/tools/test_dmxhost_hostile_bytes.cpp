// Bytes of a damaged or hostile file that dmxhost's lines quote (a project's command name, a
// script's line, a font's family name, a model's material file, an artwork's layer name) reach
// the terminal as printable text: control bytes and bytes outside UTF-8 are shown as \xHH.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Retitles the terminal, rings its bell and turns what follows red, when printed raw.
const std::string kHostile = "Motion\x1B]0;PWNED\x07\x1B[31mRED";
const std::string kShown = "Motion\\x1B]0;PWNED\\x07\\x1B[31mRED";

// The first thing of the output a terminal would act on or could not show as text: a byte below
// 0x20 other than the line break and the tab, 0x7F, or a byte that is not part of a UTF-8
// character (decoded here on its own); empty when there is none.
std::string Unprintable(const std::string& out)
{
    for (size_t at = 0; at < out.size();) {
        const unsigned char c = static_cast<unsigned char>(out[at]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        uint32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = at + k < out.size() ? static_cast<unsigned char>(out[at + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool bad = length == 0 || code < kLeast[length] || code > 0x10FFFF ||
                         (code >= 0xD800 && code <= 0xDFFF) || code == 0x7F || (code >= 0x80 && code < 0xA0) ||
                         (code < 0x20 && code != '\n' && code != '\t');
        if (bad) {
            char text[64];
            std::snprintf(text, sizeof text, "byte 0x%02X at %zu", c, at);
            return text;
        }
        at += length;
    }
    return std::string();
}

// DejaVu Sans Bold under another family name (its Windows name records, family, style and full
// name, replaced), with every glyph's place past the end of the glyph table: it is listed among
// the installed fonts under that name, and each character drawn in it is damaged.
std::string FontNamed(const std::string& family)
{
    std::string font = dmxtest::ReadFileText("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (font.size() < 12)
        return std::string();
    auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(font[at]) << 8 |
                                     static_cast<unsigned char>(font[at + 1]));
    };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    auto put16 = [](std::string& to, uint32_t v) {
        to += static_cast<char>(v >> 8 & 0xFF);
        to += static_cast<char>(v & 0xFF);
    };
    auto set32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            font[at + k] = static_cast<char>(v >> (24 - 8 * k) & 0xFF);
    };
    size_t nameEntry = 0, locaEntry = 0;
    uint32_t glyfLength = 0;
    for (uint32_t i = 0, n = u16(4); i < n && 12 + 16 * i + 16 <= font.size(); ++i) {
        const size_t entry = 12 + 16 * i;
        const std::string tag = font.substr(entry, 4);
        if (tag == "name")
            nameEntry = entry;
        else if (tag == "loca")
            locaEntry = entry;
        else if (tag == "glyf")
            glyfLength = u32(entry + 12);
    }
    if (!nameEntry || !locaEntry || !glyfLength)
        return std::string();
    const std::pair<int, std::string> names[] = {{1, family}, {2, "Bold"}, {4, family + " Bold"}};
    std::string records, strings;
    for (const auto& n : names) {
        for (uint32_t v : {3u, 1u, 0x409u, static_cast<uint32_t>(n.first),
                           static_cast<uint32_t>(2 * n.second.size()), static_cast<uint32_t>(strings.size())})
            put16(records, v);
        for (char c : n.second)
            put16(strings, static_cast<unsigned char>(c));
    }
    std::string table;
    for (uint32_t v : {0u, 3u, static_cast<uint32_t>(6 + records.size())})
        put16(table, v);
    table += records + strings;
    font.resize((font.size() + 3) / 4 * 4, '\0');
    set32(nameEntry + 8, static_cast<uint32_t>(font.size()));
    set32(nameEntry + 12, static_cast<uint32_t>(table.size()));
    font += table;
    // The long form of glyph places (DejaVu's): each glyph 16 bytes, all past the table's end.
    const uint32_t loca = u32(locaEntry + 8), places = u32(locaEntry + 12) / 4;
    for (uint32_t k = 0; k < places && loca + 4 * k + 4 <= font.size(); ++k)
        set32(loca + 4 * k, glyfLength + 16 * k);
    return font;
}

class DmxhostHostileBytes : public DmxhostFolderTest {
protected:
    DmxhostHostileBytes() : DmxhostFolderTest("dmxbytes") {}
    void Write(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(dmxtest::WriteFileText(dir + "/" + name, bytes)) << name;
    }
    std::string out_;
};

TEST_F(DmxhostHostileBytes, QuotedFileBytesReachTheTerminalAsPrintableText)
{
    // The demo with a setting's name replaced; once as the terminal controls alone, once with a
    // valid multibyte character, a byte outside UTF-8 and a C1 control beside them.
    std::string demo = ReadPath(DMX_TEST_DATA "/../../examples/demo.qrp");
    const size_t setting = demo.find("MotionBlurOffset");
    ASSERT_NE(setting, std::string::npos);
    Write("esc.qrp", std::string(demo).replace(setting, 16, kHostile));
    Write("mixed.qrp", std::string(demo).replace(setting, 16, kHostile + "\xE2\x82\xAC\xFF\xC2\x9B"));
    // A script: a command word, and a menu item the creation menu does not have.
    Write("command.txt", kHostile + " 1 2\n");
    Write("item.txt", "click 136 423\nclick 129 448\nchoose \"" + kHostile + "\"\nclick 343 586\n");
    // A model: its group name (which becomes the object's name, quoted by no message) and a
    // texture its material file names (told as not found).
    std::string cube = ReadPath(DMX_TEST_DATA "/../../examples/cube.obj");
    ASSERT_NE(cube.find("o cube"), std::string::npos);
    Write("model.obj", "mtllib model.mtl\ng " + kHostile + "\nusemtl red\n" + cube);
    Write("model.mtl", "newmtl red\nKd 1 0 0\nmap_Kd " + kHostile + ".png\n");
    Write("import.txt",
          "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"model.obj\"\n"
          "wait 300\nclick 343 586\n");
    // A font whose family name carries the bytes, damaged, chosen for a new text: the effect's box
    // names it.  It is installed for that run alone, over the system's font folder in a mount
    // namespace of its own, with the system's fonts beside it.
    const std::string font = FontNamed(kHostile);
    ASSERT_FALSE(font.empty());
    Write("fonts/hostile/hostile.ttf", font);
    ASSERT_EQ(Shell("mkdir -p fonts/system", &out_), 0) << out_;
    Write("text.txt", "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\nclick 208 136\n"
                      "choose \"" +
                          kHostile +
                          " Bold\"\nclick 300 300\ntype \"Hello\"\nwait 300\nclick 818 137\n"
                          "answer 1\nwait 500\nclick 343 586\n");
    const bool canMount =
        Shell("unshare -m sh -c 'mount --bind /usr/share/fonts fonts/system && umount fonts/system'", &out_) == 0;
    // Artwork whose layer name carries the bytes, imported a layer an object: the layer names the
    // object and its style, and no message quotes it.
    std::string layers = ReadPath(DMX_TEST_DATA "/artwork/layers.ai");
    const size_t front = layers.find("(Front) Ln");
    ASSERT_NE(front, std::string::npos);
    Write("layers.ai", layers.replace(front, 7, "(" + kHostile + ")"));

    const std::string empty = "--project '" DMX_TEST_DATA "/text_dialog_empty.qrp' ";
    struct Case {
        const char* what;
        std::string args;
        int status;
        std::string shown;  // the line that quotes the bytes, as shown (empty: none quotes them)
        bool mounts = false;
    } cases[] = {
        {"a project's command name", "--quiet --project esc.qrp render --size 32x24 --out x.png", 1,
         "dmxhost: exit status 1: sequence resetup reported \"Warning: Recovering from scene data error for "
         "command <<" +
             kShown + ">> for class"},
        {"the same with UTF-8 beside it", "--quiet --project mixed.qrp render --size 32x24 --out x.png", 1,
         "message box \"Attention !\": \"Warning: Recovering from scene data error for command <<" + kShown +
             "\xE2\x82\xAC\\xFF\\xC2\\x9B>>"},
        {"a script's command word", empty + "--script command.txt dialog", 2,
         "dmxhost: bad script command.txt: script line 1: unknown command " + kShown + "\n"},
        {"a script's menu item", empty + "--quiet --script item.txt dialog", 1,
         "dmxwin: script line 3: menu item \"" + kShown + "\" is not in the menu"},
        {"a model's texture (its group name is quoted nowhere)", empty + "--script import.txt dialog", 0,
         "Texture file not found: " + kShown + ".png\n"},
        {"a font's family name", empty + "--quiet --script text.txt dialog", 1,
         "dmxhost: exit status 1: do dialog reported \"The font \"" + kShown +
             " Bold\" is damaged (file "
             "\"/usr/share/fonts/hostile/hostile.ttf\")",
         true},
        {"an artwork's layer name (quoted nowhere)",
         "--answer '1 file \"layers.ai\" check 1005 1' setup flatten layers.flat", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mounts && !canMount) {
            std::printf("skipped \"%s\": no mount namespace here to install the font in (%s)\n", c.what,
                        out_.c_str());
            continue;
        }
        const std::string run = "'" DMXHOST_PATH "' " + c.args;
        std::string command = run;
        if (c.mounts) {
            std::string quoted;
            for (char ch : run)
                quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
            command = "unshare -m sh -c 'mount --bind /usr/share/fonts fonts/system && "
                      "mount --rbind fonts /usr/share/fonts && " +
                      quoted + "'";
        }
        std::string out;
        EXPECT_EQ(Shell(command, &out), c.status) << out;
        EXPECT_EQ(Unprintable(out), "") << out;
        if (!c.shown.empty()) {
            EXPECT_NE(out.find(c.shown), std::string::npos) << out;
        }
    }
    // The layer's object was made, under the layer's name.
    EXPECT_NE(ReadPath(dir + "/layers.flat").find("name \"" + kHostile + "\""), std::string::npos);
}

}  // namespace
