/*
 * Checks the file reference class: taking paths apart, searching a folder, serving as the target
 * of a file, and running the open, save, export, import and locate dialogs. The dialogs are modal,
 * so a test queues its answers first and then makes the call, which takes them in order and
 * returns when the dialog closes. An answer can carry an inspect callback that looks at the
 * controls while the dialog is still open. Real files in a temporary folder back the searches and
 * the overwrite question.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrFileDialog.h"

namespace {

class FileDialogTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_FALSE(folder_.empty());
        // "Two.AI" tests that the search ignores case, and "four.aix" that a longer extension does
        // not match.
        for (const char* name : {"one.ai", "Two.AI", "three.bmp", "four.aix"})
            ASSERT_TRUE(dmxtest::WriteFileText(temp_.file(name), "x"));
    }
    // Finds the dialog nested inside the file dialog, which holds the toolkit's extra controls.
    // Returns null when there is none.
    static HWND ChildDialog(HWND dialog)
    {
        HWND found = nullptr;
        // The callback cannot capture anything, because it has to convert to a plain function
        // pointer. The result therefore travels through the address passed as the last argument.
        EnumChildWindows(
            dialog,
            [](HWND w, LPARAM data) -> BOOL {
                char name[32];
                GetClassNameA(w, name, sizeof name);
                if (std::strcmp(name, "#32770") == 0) {
                    *reinterpret_cast<HWND*>(data) = w;
                    // Ends the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    dmxtest::TempFolder temp_{"dmx-files-"};
    // Initialised from temp_, so it has to stay declared after it.
    std::string folder_ = temp_.path();
};

TEST_F(FileDialogTest, ReferenceOperations)
{
    qrFileDialog ending((folder_ + "/").c_str());
    EXPECT_EQ(std::string(ending.folder()), folder_ + "/");
    EXPECT_STREQ(ending.fileName(), "");

    qrFileDialog ref((folder_ + "/one.ai").c_str());
    EXPECT_STREQ(ref.fileName(), "one.ai");
    EXPECT_TRUE(ref.exists());
    qrFileDialog maps("/maps/file.tga");
    maps.splitPath();
    qrFileDialog noSlash;
    noSlash.setPath("/maps");
    // Without a closing slash the last part counts as a name, which leaves "/" as the folder.
    noSlash.splitPath();
    EXPECT_STREQ(noSlash.folder(), "/");
    qrFileDialog sub("/maps/file.tga");
    // enterFolder on a folder without its trailing separator.
    qrFileDialog plain;
    plain.setPath("/maps/x.tga");
    // The new folder goes between the old one and the name: "/maps/", "Sub/" and "x.tga" are
    // joined.
    plain.enterFolder("Sub");
    EXPECT_STREQ(plain.folder(), "/maps/Sub/");
    EXPECT_STREQ(plain.path(), "/maps/Sub/x.tga");
    // A path that would pass 259 characters is refused; the reference stays.
    plain.enterFolder(std::string(300, 'd').c_str());
    EXPECT_STREQ(plain.path(), "/maps/Sub/x.tga");
    // A name of 260 characters is over the limit before any folder is added.
    plain.setFileName(std::string(260, 'n').c_str());
    EXPECT_STREQ(plain.fileName(), "x.tga");
    qrFileDialog copy(plain);
    EXPECT_STREQ(copy.path(), plain.path());

    // findFirst(0) lists the .ai files (any case), one per findNext.
    qrFileDialog search((folder_ + "/").c_str());
    ASSERT_TRUE(search.findFirst(0));
    std::vector<std::string> names;
    // findFirst only starts the search. The first match comes from the first findNext, so this
    // loop misses nothing.
    while (search.findNext())
        names.push_back(search.fileName());
    // Capitals sort before small letters here, so "Two.AI" comes first.
    EXPECT_EQ(names, (std::vector<std::string>{"Two.AI", "one.ai"}));
    EXPECT_FALSE(search.findNext());
    // The same reference can start a new search once the last one has run out, here for another
    // type.
    EXPECT_TRUE(search.findFirst(1));
    EXPECT_TRUE(search.findNext());
    EXPECT_STREQ(search.fileName(), "three.bmp");
    EXPECT_FALSE(search.findNext());
    EXPECT_FALSE(qrFileDialog("/no/such/folder/").findFirst(0));

    // qrFile over a reference.
    qrFileDialog target((folder_ + "/data.bin").c_str());
    qrFile file(&target);
    // Opening for reading fails while the file does not exist.
    EXPECT_EQ(file.open(1, false), -1);
    ASSERT_EQ(file.open(3, true), 0);
    // Like open, write and read return 0 for success and not a number of bytes.
    EXPECT_EQ(file.write("abc", 3), 0);
    file.close();
    EXPECT_EQ(file.open(3, true), -1);  // create new: it exists now
    ASSERT_EQ(file.open(1, false), 0);
    char back[4] = "";
    EXPECT_EQ(file.read(back, 3), 0);
    EXPECT_EQ(std::string(back, 3), "abc");
    // All three bytes have been read, so asking for one more is a failure and not a short read.
    EXPECT_EQ(file.read(back, 1), -1);
}

TEST_F(FileDialogTest, OpenAndSave)
{
    qrFileDialog ref("/kept/name.txt");
    // With no types to offer the call fails and leaves the path alone, unlike a cancelled dialog,
    // which clears it.
    EXPECT_FALSE(ref.openFile(0, nullptr, "Nothing"));
    EXPECT_STREQ(ref.path(), "/kept/name.txt");

    const int types[] = {0, 25};
    dmxwin::DialogAnswer answer;
    answer.filePath = folder_ + "/one.ai";
    answer.button = IDOK;
    answer.screenshotPath = "screenshots/open_file.png";
    // The folder for the screenshot has to exist before the dialog opens; it is relative to the
    // working directory.
    std::system("mkdir -p screenshots");
    answer.inspect = [](HWND dialog) {
        HWND child = ChildDialog(dialog);
        char prompt[64] = "";
        GetDlgItemTextA(child, 1004, prompt, sizeof prompt);
        EXPECT_STREQ(prompt, "Choose artwork");
    };
    dmxwin::QueueAnswer(answer);
    ASSERT_TRUE(ref.openFile(2, types, "Choose artwork"));
    EXPECT_EQ(std::string(ref.path()), folder_ + "/one.ai");
    EXPECT_STREQ(ref.fileName(), "one.ai");
    EXPECT_EQ(std::string(ref.folder()), folder_ + "/");

    // Nobody answers: Cancel, and the reference is cleared.
    EXPECT_FALSE(ref.openFile(2, types, "Choose artwork"));
    EXPECT_STREQ(ref.path(), "");

    // Save with types 3 and 4: the default extension is jpg.
    const int images[] = {3, 4};
    int type = -1, position = -1;
    dmxwin::DialogAnswer save;
    save.filePath = folder_ + "/shot";
    // Filters count from 1 but the reported position counts from 0: filter 2 is images[1], so the
    // type is 4 and the position 1.
    save.filterIndex = 2;
    save.button = IDOK;
    dmxwin::QueueAnswer(save);
    ASSERT_TRUE(ref.saveFile(2, images, "Save rendering", "render", &type, &position));
    EXPECT_EQ(std::string(ref.path()), folder_ + "/shot.jpg");
    EXPECT_EQ(type, 4);
    EXPECT_EQ(position, 1);
    dmxwin::QueueButton(IDCANCEL);
    EXPECT_FALSE(ref.saveFile(2, images, nullptr, nullptr, &type, &position));
    // A cancelled save still writes its results, here the first type and position 0 in place of
    // the 4 and 1 from before.
    EXPECT_EQ(type, 3);
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(ref.saveFile(0, images, nullptr, nullptr, &type, &position));

    // Saving over an existing file asks first; the script says no, then cancels.
    dmxwin::DialogAnswer over;
    over.filePath = folder_ + "/three.bmp";
    over.button = IDOK;
    dmxwin::QueueAnswer(over);
    // Queued after the dialog's own answer, so it goes to the question about overwriting.
    dmxwin::QueueButton(IDNO);
    const int bmp[] = {5};
    EXPECT_FALSE(ref.saveFile(1, bmp, nullptr, nullptr, &type, &position));
    // Shows that the failure came by way of the question and not from a dialog that never got that
    // far.
    EXPECT_NE(dmxwin::LastMessageBox().text.find("already exists"), std::string::npos);
}

TEST_F(FileDialogTest, ModelDialogsAndLocate)
{
    qrFileDialog ref;
    int objects = 1, quality = 0;
    bool bake = false;
    double scale = 1.0;
    dmxwin::DialogAnswer obj;
    // The .txt ending does not survive: the chosen filter decides, and the result is model.obj.
    obj.filePath = folder_ + "/model.txt";
    obj.filterIndex = 2;  // OBJ, the second row without "All formats"
    obj.button = IDOK;
    // Expectations inside the callback are silently skipped if it never runs. A failed assertion
    // there also leaves just the callback, before this is set, so checking it afterwards catches
    // both.
    bool checked = false;
    obj.inspect = [&checked](HWND dialog) {
        HWND child = ChildDialog(dialog);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, 1014)));
        EXPECT_EQ(IsDlgButtonChecked(child, 1012), static_cast<UINT>(BST_CHECKED));
        checked = true;
    };
    dmxwin::QueueAnswer(obj);
    ASSERT_TRUE(ref.exportModel("Export the scene", 0, &objects, &quality, &bake, &scale, true));
    EXPECT_TRUE(checked);
    EXPECT_EQ(std::string(ref.path()), folder_ + "/model.obj");
    EXPECT_STREQ(ref.fileName(), "model.obj");
    EXPECT_EQ(objects, 1);

    // The first filter (the program's own objects) has no quality, baking or scale.
    dmxwin::DialogAnswer own;
    own.filterIndex = 1;
    // Ticking control 1013 is what changes objects from 1 to 2.
    own.checks.emplace_back(1013, 1);
    own.texts.emplace_back(1017, "50");
    own.button = IDOK;
    own.filePath = folder_ + "/mine";
    own.inspect = [](HWND dialog) {
        HWND child = ChildDialog(dialog);
        for (int id = 1014; id <= 1017; ++id)
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, id))) << id;
    };
    dmxwin::QueueAnswer(own);
    ASSERT_TRUE(ref.exportModel(nullptr, 3, &objects, &quality, &bake, &scale, false));
    EXPECT_EQ(std::string(ref.fileName()), "mine.qro");
    EXPECT_EQ(objects, 2);
    // The text is read as a percentage, 50 giving 0.5, even though its control is disabled for
    // this filter.
    EXPECT_DOUBLE_EQ(scale, 0.5);

    // Import: the scale shows as a percentage with three decimals and comes back scaled.
    scale = 1.5;
    bool center = false;
    dmxwin::DialogAnswer look;  // a first answer that only looks, pressing nothing
    look.inspect = [](HWND dialog) {
        char text[32] = "";
        GetDlgItemTextA(ChildDialog(dialog), 1017, text, sizeof text);
        EXPECT_STREQ(text, "150.000");
    };
    // This answer presses no button, so the dialog stays open and takes the next one. Both belong
    // to the single import call below.
    dmxwin::QueueAnswer(look);
    dmxwin::DialogAnswer import;
    import.filePath = folder_ + "/one.ai";
    import.texts.emplace_back(1017, "250");
    import.checks.emplace_back(1018, 1);
    import.button = IDOK;
    dmxwin::QueueAnswer(import);
    ASSERT_TRUE(ref.importModel(6, &scale, &center));
    // 250 percent comes back as 2.5.
    EXPECT_DOUBLE_EQ(scale, 2.5);
    EXPECT_TRUE(center);

    // Locate: Cancel reads "Skip" and the Skip All state comes back either way.
    bool skipAll = false;
    dmxwin::DialogAnswer skip;
    skip.checks.emplace_back(1082, 1);
    skip.button = IDCANCEL;
    skip.inspect = [](HWND dialog) {
        char text[16] = "";
        // Cancel belongs to the file dialog itself, so it is looked up there and not in the nested
        // one.
        GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
        EXPECT_STREQ(text, "Skip");
    };
    dmxwin::QueueAnswer(skip);
    const int any[] = {25};
    // Cancelling returns false, and yet the tick in control 1082 reaches skipAll, so a caller has
    // to look at it after a failure too.
    EXPECT_FALSE(ref.locateFile(1, any, "Where is wood.tga?", &skipAll));
    EXPECT_TRUE(skipAll);
}

}  // namespace
