// Item names: the prompts of a new name, free names, object-set group names
// and the centring of set pivots.
#include "DocumentFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/ItemNames.h"
#include "document/NewScene.h"
#include "document/SlotCount.h"
#include "materials/MaterialX.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"

namespace {

// Puts an otherwise empty scene into the manager and scripts the name prompts. A test queues its
// answers before the call that asks; each prompt takes the next one and adds its label text to
// labels, so the size of labels tells how many prompts have appeared.
class ItemNamesTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        scene = new SceneX("names");
        manager->setScene(scene);
        labels.clear();
    }
    // Queues a prompt answer: the text typed (none: left as offered) and the button.
    void Answer(const char* typed, int button = IDOK)
    {
        dmxwin::DialogAnswer a;
        if (typed)
            a.texts.emplace_back(1003, typed);
        a.button = button;
        // The answer runs later, when a dialog opens, so it holds a pointer to the fixture's list
        // and to nothing local to this call.
        std::vector<std::string>* seen = &labels;
        a.inspect = [seen](HWND dialog) {
            char label[1024];
            GetDlgItemTextA(dialog, 1004, label, sizeof label);
            seen->push_back(label);
        };
        dmxwin::QueueAnswer(a);
    }
    SceneX* scene = nullptr;
    std::vector<std::string> labels;
};

}  // namespace

// An illegal name brings up a prompt with a legal suggestion, and the accepted name replaces the
// text in the caller's buffer. "defaultMtl" has none of the listed characters and is still refused
// with the same message.
TEST_F(ItemNamesTest, IllegalNamesAreRefusedWithALegalSuggestion)
{
    char name[256] = "defaultMtl";
    Answer(nullptr, IDCANCEL);  // dismissed: the suggestion is taken
    EXPECT_TRUE(ValidateNewItemName(name, kNameLibraryMaterials));
    EXPECT_STREQ(name, "Pick_A_Different_Name");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0],
              "'defaultMtl' contains illegal characters.\r(\\ / : * ? \" < > |)\r\rPlease type a new name.\r\r"
              "Suggestion: Pick_A_Different_Name");

    std::strcpy(name, ".x");
    Answer(nullptr, IDOK);  // OK on the offered text
    EXPECT_TRUE(ValidateNewItemName(name, 0));
    EXPECT_STREQ(name, "_x");

    // A typed illegal answer is tested again.
    std::strcpy(name, "a/b");
    // Answers are used in the order queued: "a/b" prompts, "c:d" is refused and prompts again,
    // "Fine" ends it.
    Answer("c:d");
    Answer("Fine");
    EXPECT_TRUE(ValidateNewItemName(name, 0));
    EXPECT_STREQ(name, "Fine");
    // One prompt for "defaultMtl", one for ".x" and two for "a/b".
    EXPECT_EQ(labels.size(), 4u);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

// A name is taken if the scene has an item with exactly that name or if the library folder of the
// given kind holds a file for it.
TEST_F(ItemNamesTest, TakenNamesAndTheSwatchLibraries)
{
    new MaterialX(scene, "Gold");
    char name[256] = "Gold";
    Answer(nullptr, IDCANCEL);
    EXPECT_TRUE(ValidateNewItemName(name, kNameLibraryMaterials));
    EXPECT_STREQ(name, "Gold.1");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], "'Gold' already exists.\r\rPlease type a new name.\r\rSuggestion: Gold.1");

    // Only the case differs: free.
    std::strcpy(name, "gold");
    EXPECT_TRUE(ValidateNewItemName(name, kNameLibraryMaterials));
    EXPECT_STREQ(name, "gold");
    // Still one label, so "gold" was accepted without a prompt.
    EXPECT_EQ(labels.size(), 1u);

    // A file in the kind's library takes the name even though the scene lacks it.
    std::string folder = root + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/Material Swatches";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    // The content is no material at all: the file's presence alone takes the name.
    std::ofstream(folder + "/Copper.qrm") << "x";
    EXPECT_TRUE(SwatchNameFileExists(kNameLibraryMaterials, "Copper"));
    EXPECT_FALSE(SwatchNameFileExists(kNameLibraryObjectStyles, "Copper"));
    std::strcpy(name, "Copper");
    Answer("Brass");
    EXPECT_TRUE(ValidateNewItemName(name, kNameLibraryMaterials));
    EXPECT_STREQ(name, "Brass");
    // The light tab passes kind 0: only the scene counts.
    std::strcpy(name, "Copper");
    EXPECT_TRUE(ValidateNewItemName(name, 0));
    EXPECT_STREQ(name, "Copper");
}

// Typing the starting name again ends the prompts with false and leaves the buffer unchanged, even
// where that name is taken or illegal.
TEST_F(ItemNamesTest, GivingBackTheStartingNameEndsWithFalse)
{
    new MaterialX(scene, "Gold");
    char name[256] = "Gold";
    Answer("Gold");
    EXPECT_FALSE(ValidateNewItemName(name, 0));
    EXPECT_STREQ(name, "Gold");
    std::strcpy(name, "a*b");
    Answer("a*b");
    EXPECT_FALSE(ValidateNewItemName(name, 0));
    EXPECT_STREQ(name, "a*b");
    // An existence answer that is illegal goes back to the legality prompt.
    std::strcpy(name, "Gold");
    // Three steps: "Gold" is taken, the answer "Go?ld" is illegal, and "Silver" passes both tests.
    Answer("Go?ld");
    Answer("Silver");
    EXPECT_TRUE(ValidateNewItemName(name, 0));
    EXPECT_STREQ(name, "Silver");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

// A suggestion is the base name with a numbered ending, counted up from 1 to the first free one.
TEST_F(ItemNamesTest, SuggestedNames)
{
    char out[256];
    SuggestUniqueName(scene, "Plain", out, nullptr);
    EXPECT_STREQ(out, "Plain.1");
    // The old number is removed before counting, so "Plain.7" gives "Plain.1" and not "Plain.8".
    SuggestUniqueName(scene, "Plain.7", out, nullptr);
    EXPECT_STREQ(out, "Plain.1");
    new MaterialX(scene, "Plain.1");
    SuggestUniqueName(scene, "Plain", out, nullptr);
    EXPECT_STREQ(out, "Plain.2");
    SceneX other("other");
    new MaterialX(&other, "Plain.2");
    // With a second scene given, a name must be free in both: .1 is taken in the first and .2 in
    // the other, which leaves .3.
    SuggestUniqueName(scene, "Plain", out, &other);
    EXPECT_STREQ(out, "Plain.3");
    // A base of 300 characters still gives a name within 255.
    std::string longBase(300, 'b');
    SuggestUniqueName(scene, longBase.c_str(), out, nullptr);
    // 255 characters and the closing zero just fill the buffer. The base is shortened, never the
    // ending.
    EXPECT_LE(std::strlen(out), 255u);
    EXPECT_EQ(std::string(out).substr(std::strlen(out) - 2), ".1");

    EXPECT_TRUE(SceneNameExists(scene, "Plain.1", true));
    // The last argument tells whether upper and lower case count as different.
    EXPECT_FALSE(SceneNameExists(scene, "plain.1", true));
    EXPECT_TRUE(SceneNameExists(scene, "plain.1", false));
    EXPECT_FALSE(SceneNameExists(nullptr, "x", true));
}

TEST_F(ItemNamesTest, ObjectSetGroupNames)
{
    char name[32];
    ObjectSetGroupName(7, name);
    EXPECT_STREQ(name, "|DIMEN_GROUP7");
    // A number of 0 proves nothing: the bare prefix and the prefix with "x" give 0 and are still
    // set names. In turn the row of X's gives 3 without being one, since the number is read from
    // behind the prefix's length without comparing the prefix.
    struct {
        const char* name;
        int number;
        bool isSet;
    } cases[] = {{"|DIMEN_GROUP7", 7, true},
                 {"|DIMEN_GROUP12", 12, true},
                 {"|DIMEN_GROU", 0, false},
                 {"|DIMEN_GROUP", 0, true},
                 {"|DIMEN_GROUPx", 0, true},
                 {"XXXXXXXXXXXX3", 3, false},
                 {"", 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectSetNumber(c.name), c.number) << c.name;
        EXPECT_EQ(IsObjectSetGroupName(c.name), c.isSet) << c.name;
    }
}

// Centring moves a set's origin to the bounds of its children. With one child at (10, 20, 30) the
// origin goes there.
TEST_F(ItemNamesTest, SetPivotsMoveToTheirChildren)
{
    manager->setScene(NewDefaultScene("sets", 0));
    SceneX* s = manager->getScene();
    // A plain node's bounds are its origin.
    Group* box = new Group(s, "box");
    box->transform().setTranslate(Vector3(10, 20, 30));
    box->setParent("|DIMEN_GROUP2");
    Group* set2 = s->findGroup("|DIMEN_GROUP2");
    ASSERT_NE(set2, nullptr);
    EXPECT_EQ(CenterPivotOnObjectSet(s, 2, false), 0);
    Vector3 origin = set2->transform().origin();
    EXPECT_NEAR(origin.x, 10, 1e-9);
    EXPECT_NEAR(origin.z, 30, 1e-9);
    // With true the origin's z goes to 0 instead of the 30 it had from the call before.
    EXPECT_EQ(CenterPivotOnObjectSet(s, 2, true), 0);
    EXPECT_NEAR(set2->transform().origin().z, 0, 1e-9);

    EXPECT_EQ(CenterPivotOnObjectSet(s, 3, false), -1);  // no children
    // SetSlotCount and -1 lie just outside the valid set numbers at either end.
    EXPECT_EQ(CenterPivotOnObjectSet(s, SetSlotCount, false), -1);
    EXPECT_EQ(CenterPivotOnObjectSet(s, -1, false), -1);
    EXPECT_EQ(CenterGroupPivot(s, nullptr, false), -1);

    // Back to zero, so the 20 below must come from the next call.
    set2->transform().setOrigin(Vector3(0, 0, 0));
    s->addToSelection(set2);
    // The box has no children to centre on; selecting it too does not turn the result into an
    // error.
    s->addToSelection(box);
    EXPECT_EQ(CenterPivotOnSelectedGroups(s, false), 0);
    EXPECT_NEAR(set2->transform().origin().y, 20, 1e-9);
}
