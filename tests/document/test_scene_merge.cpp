// Copies and merges between scenes: copy modes, requested names, merge
// decisions, the merge order and the renaming before a merge.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/ItemClasses.h"
#include "document/SceneMerge.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "scene/text/TextAttr.h"
#include "scene/text/TextBlock.h"

namespace {

// The red value serves as a mark of origin: the tests give the two scenes different reds and later
// read from it which material's values survived.
MaterialX* Mtl(SceneX* scene, const char* name, float red)
{
    MaterialX* m = new MaterialX(scene, name);
    m->setDiffuse(ColorRGBA(red, 0, 0, 1));
    return m;
}

// Ignores both arguments, so it also answers "replace" to the question asked with two null
// pointers, which concerns the target's text objects.
int AnswerReplaceAll(SceneItem*, SceneItem*)
{
    return MergeReplace | MergeForAll;
}

// The cast is unchecked, so pass materials only.
float Red(SceneItem* item)
{
    return static_cast<MaterialX*>(item)->diffuse().r;
}

// The callback is a plain function and cannot reach the fixture object, so its notes and answers
// are static. They outlive a single test and are cleared before each one, while the two scenes are
// made anew.
class SceneMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        asked.clear();
        answers.clear();
    }
    SceneX target{"target"};
    SceneX source{"source"};

    // A decision callback answering from a list (4 when it runs out) and noting the names asked.
    static int Decide(SceneItem* existing, SceneItem* incoming)
    {
        asked.push_back(existing ? existing->name() : "(none)");
        (void)incoming;
        if (answers.empty())
            return MergeRename;
        // Answers are used up from the front, one for each question, so a test lists them in the
        // order the clashes come up.
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    static std::vector<std::string> asked;
    static std::vector<int> answers;
};

std::vector<std::string> SceneMergeTest::asked;
std::vector<int> SceneMergeTest::answers;

}  // namespace

TEST_F(SceneMergeTest, CopyModes)
{
    // For a built-in name each mode from 0 to 5 answers the target's own material and leaves its
    // red at 0.1, even modes 0 and 4, which overwrite an ordinary namesake below.
    MaterialX* mine = Mtl(&target, "defaultMtl", 0.1f);
    MaterialX* theirs = Mtl(&source, "defaultMtl", 0.9f);
    for (int mode = 0; mode <= 5; ++mode) {
        EXPECT_EQ(CopyItemToScene(&target, theirs, mode), mine) << mode;
        EXPECT_FLOAT_EQ(Red(mine), 0.1f) << mode;
    }
    EXPECT_EQ(target.materialCount(), 1);

    // Modes 0 and 4 write the source's values into the existing item, mode 1 answers it untouched,
    // and modes 2, 3 and 5 add a copy under the next free name.
    struct {
        int mode;
        bool sameItem;     // the target's "Gold" answers
        float red;         // its red afterwards
        const char* name;  // the answer's name
    } cases[] = {{0, true, 0.7f, "Gold"},    {1, true, 0.2f, "Gold"},    {4, true, 0.7f, "Gold"},
                 {2, false, 0.2f, "Gold.1"}, {3, false, 0.2f, "Gold.1"}, {5, false, 0.2f, "Gold.1"}};
    for (const auto& c : cases) {
        // A new scene for each case keeps "Gold.1" free; in a shared one the second renamed copy
        // would have to take another name.
        SceneX to("to");
        MaterialX* gold = Mtl(&to, "Gold", 0.2f);
        MaterialX* in = Mtl(&source, "Gold", 0.7f);
        SceneItem* got = CopyItemToScene(&to, in, c.mode);
        ASSERT_NE(got, nullptr) << c.mode;
        EXPECT_EQ(got == gold, c.sameItem) << c.mode;
        EXPECT_FLOAT_EQ(Red(gold), c.red) << c.mode;
        EXPECT_STREQ(got->name(), c.name) << c.mode;
        // Removed before the next pass, so that the shared source scene does not gather several
        // materials called "Gold".
        delete in;
    }

    // Without a namesake every mode copies under the source's name.
    MaterialX* silver = Mtl(&source, "Silver", 0.5f);
    SceneItem* copy = CopyItemToScene(&target, silver, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, silver);
    EXPECT_STREQ(copy->name(), "Silver");
    EXPECT_FLOAT_EQ(Red(copy), 0.5f);
    // Modes outside 0 to 5 are refused with null, on either side of the range.
    EXPECT_EQ(CopyItemToScene(&target, silver, 6), nullptr);
    EXPECT_EQ(CopyItemToScene(&target, silver, -1), nullptr);
    // Groups are refused even with a free name and a valid mode, and nothing is left in the
    // target.
    Group* group = new Group(&source, "a group");
    EXPECT_EQ(CopyItemToScene(&target, group, 3), nullptr);
    EXPECT_EQ(target.findGroup("a group"), nullptr);
}

TEST_F(SceneMergeTest, ANamesakeOfAnotherClassIsNeverAssigned)
{
    // Objects and materials share one set of names. Modes 0, 1 and 4 would have to answer or
    // overwrite the namesake, which is impossible across classes, so they give null. Mode 3 makes
    // a new item and can simply rename it.
    ObjectP* object = new ObjectP(&target, "Gold");
    MaterialX* gold = Mtl(&source, "Gold", 0.7f);
    for (int mode : {0, 1, 4}) {
        EXPECT_EQ(CopyItemToScene(&target, gold, mode), nullptr) << mode;
        EXPECT_EQ(target.materialCount(), 0);
        EXPECT_EQ(target.findObject("Gold"), object);
    }
    SceneItem* copy = CopyItemToScene(&target, gold, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name(), "Gold.1");
}

TEST_F(SceneMergeTest, RequestedNames)
{
    // Occupies the requested name, so that the first copy must move on to "Wanted.1".
    Mtl(&target, "Wanted", 0.1f);
    MaterialX* a = Mtl(&source, "A", 0.3f);
    SceneItem* copy = CopyItemToScene(&target, a, 3, "Wanted");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name(), "Wanted.1");
    // A dotted variant of the requested name keeps its own name.
    MaterialX* b = Mtl(&source, "Wanted.7", 0.3f);
    copy = CopyItemToScene(&target, b, 3, "Wanted");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name(), "Wanted.7");
    // A free requested name is taken as it is.
    MaterialX* c = Mtl(&source, "C", 0.3f);
    copy = CopyItemToScene(&target, c, 3, "Free");
    EXPECT_STREQ(copy->name(), "Free");
    // Mode 1 answers the existing item under the requested name.
    MaterialX* wanted = Mtl(&source, "Wanted", 0.5f);
    // Fetched before the copy, because the call renames this very item. It was found under the
    // source's name "Wanted", takes the requested name and keeps its own red of 0.1.
    SceneItem* existing = target.findMaterial("Wanted");
    copy = CopyItemToScene(&target, wanted, 1, "Renamed");
    EXPECT_EQ(copy, existing);
    EXPECT_STREQ(copy->name(), "Renamed");
    EXPECT_FLOAT_EQ(Red(copy), 0.1f);
}

TEST_F(SceneMergeTest, ClashesBetweenKindsAreRenamedWithoutAsking)
{
    new ObjectP(&target, "Gold");
    Mtl(&source, "Gold", 0.7f);
    // A "replace" answer is ready but must stay unused: an object cannot be replaced by a
    // material, so the clash is settled by renaming. The returned state is 0 because no standing
    // answer was given.
    answers = {MergeReplace | MergeForAll};
    int state = MergeScene(&target, &source, &Decide);
    EXPECT_EQ(state, 0);
    // Only the text-block question (null, null) was asked: there are no text blocks.
    EXPECT_TRUE(asked.empty());
    ASSERT_NE(target.findMaterial("Gold.1"), nullptr);
    EXPECT_STREQ(source.findMaterial("Gold.1")->name(), "Gold.1");  // renamed in its own scene first
}

TEST_F(SceneMergeTest, ReplaceForAllIsAskedOnce)
{
    Mtl(&target, "A", 0.1f);
    Mtl(&target, "B", 0.1f);
    ProfileI* edge = new ProfileI(&target, "Edge");
    (void)edge;
    Mtl(&source, "A", 0.8f);
    Mtl(&source, "B", 0.9f);
    new ProfileI(&source, "Edge");
    // Just one answer is queued. A second question would fall back to MergeRename and leave extra
    // items, which the counts below would show. The answer also holds for the profile "Edge", so
    // it carries over from one kind to the next.
    answers = {MergeReplace | MergeForAll};
    int state = MergeScene(&target, &source, &Decide);
    EXPECT_EQ(state, MergeReplace | MergeForAll);
    EXPECT_EQ(asked, (std::vector<std::string>{"A"}));
    EXPECT_FLOAT_EQ(Red(target.findMaterial("A")), 0.8f);
    EXPECT_FLOAT_EQ(Red(target.findMaterial("B")), 0.9f);
    EXPECT_EQ(target.materialCount(), 2);
    EXPECT_EQ(target.profileCount(), 1);
}

TEST_F(SceneMergeTest, DecisionsOneByOne)
{
    // The returned state holds what outlasts a single question: an answer given for all, or a
    // cancel. A plain ignore, replace or rename gives 0. A rename raises the count to 2 and leaves
    // the target's "A" at 0.1.
    struct {
        int answer;
        int materials;  // in the target afterwards
        float red;      // of the target's "A"
        int state;
    } cases[] = {{MergeIgnore, 1, 0.1f, 0},
                 {MergeReplace, 1, 0.8f, 0},
                 {MergeRename, 2, 0.1f, 0},
                 {MergeIgnore | MergeForAll, 1, 0.1f, MergeIgnore | MergeForAll},
                 {MergeCancel, 1, 0.1f, MergeCancel},
                 {MergeReplace | MergeRename, 1, 0.1f, 0}};  // compared whole: no known decision
    for (const auto& c : cases) {
        SceneX to("to"), from("from");
        Mtl(&to, "A", 0.1f);
        Mtl(&from, "A", 0.8f);
        // Assigning replaces the whole list, so an unused answer cannot slip into the next case.
        answers = {c.answer};
        EXPECT_EQ(MergeScene(&to, &from, &Decide), c.state) << c.answer;
        EXPECT_EQ(to.materialCount(), c.materials) << c.answer;
        EXPECT_FLOAT_EQ(Red(to.findMaterial("A")), c.red) << c.answer;
    }
}

TEST_F(SceneMergeTest, CancelStopsBeforeLaterKinds)
{
    Mtl(&target, "A", 0.1f);
    Mtl(&source, "A", 0.8f);
    Mtl(&source, "B", 0.8f);
    new ObjectP(&source, "Later");
    // "B" and "Later" clash with nothing, yet neither is copied: the cancel at "A" ends the merge
    // for the remaining materials and for the objects.
    answers = {MergeCancel};
    EXPECT_EQ(MergeScene(&target, &source, &Decide), MergeCancel);
    EXPECT_EQ(target.findMaterial("B"), nullptr);
    EXPECT_EQ(target.findObject("Later"), nullptr);
    EXPECT_EQ(target.objectCount(), 0);
}

TEST_F(SceneMergeTest, RenamingImports)
{
    Mtl(&target, "Gold", 0.1f);
    Mtl(&source, "Gold", 0.7f);
    EXPECT_EQ(MergeScene(&target, &source, &MergeAlwaysRename), 0);
    ASSERT_NE(target.findMaterial("Gold.1"), nullptr);
    EXPECT_FLOAT_EQ(Red(target.findMaterial("Gold.1")), 0.7f);
    EXPECT_FLOAT_EQ(Red(target.findMaterial("Gold")), 0.1f);

    // Renaming before a merge: clashing objects, styles and materials, not cameras.
    SceneX incoming("in");
    Mtl(&incoming, "Gold", 0.3f);
    // The merge above put a "Gold.1" into the target, so this object clashes although the target's
    // "Gold.1" is a material.
    new ObjectP(&incoming, "Gold.1");
    new ObjectP(&incoming, "Unique");
    PrepareSceneForMerge(&incoming, &target);
    // Names free in both scenes: the object takes "Gold.2", the material then "Gold.3".
    EXPECT_NE(incoming.findObject("Gold.2"), nullptr);
    EXPECT_NE(incoming.findMaterial("Gold.3"), nullptr);
    EXPECT_NE(incoming.findObject("Unique"), nullptr);

    // Long names stay within 255 characters.
    std::string longName(255, 'x');
    Mtl(&target, longName.c_str(), 0.1f);
    SceneX in2("in2");
    Mtl(&in2, longName.c_str(), 0.2f);
    PrepareSceneForMerge(&in2, &target);
    ASSERT_EQ(in2.materialCount(), 1);
    EXPECT_LE(std::strlen(in2.material(0)->name()), 255u);
    EXPECT_FALSE(target.findMaterial(in2.material(0)->name()));
}

TEST_F(SceneMergeTest, BuiltInItemsAreNeverDuplicated)
{
    MaterialX* mine = Mtl(&target, "defaultMtl", 0.1f);
    Mtl(&source, "defaultMtl", 0.9f);
    ObjectXStyle* style = new ObjectXStyle(&target, "defaultObjXStyle");
    new ObjectXStyle(&source, "defaultObjXStyle");
    // The renames are queued as a trap: if either built-in clash were asked about, a second copy
    // would appear and the names asked would not be empty.
    answers = {MergeRename, MergeRename};
    EXPECT_EQ(MergeScene(&target, &source, &Decide), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(target.findMaterial("defaultMtl"), mine);
    EXPECT_FLOAT_EQ(Red(mine), 0.1f);
    EXPECT_EQ(target.findObjectStyle("defaultObjXStyle"), style);
    EXPECT_EQ(target.materialCount(), 1);
}

TEST_F(SceneMergeTest, ClonesUnderFreeNames)
{
    MaterialX* m = Mtl(&source, "Mat7", 0.4f);
    // The first clone keeps the free name "Mat7". The second call finds that name taken and
    // answers the existing item instead of adding another.
    EXPECT_EQ(CloneItemToScene(&target, m)->name(), std::string("Mat7"));
    EXPECT_EQ(CloneItemToScene(&target, m), target.findMaterial("Mat7"));
    SceneItem* free = CloneItemToSceneFreeName(&target, m);
    ASSERT_NE(free, nullptr);
    // The digits at the end are dropped before counting starts at 0: "Mat7" gives "Mat0" and then
    // "Mat1". "Plain" has no digits and gives "Plain0".
    EXPECT_STREQ(free->name(), "Mat0");
    EXPECT_STREQ(CloneItemToSceneFreeName(&target, m)->name(), "Mat1");
    MaterialX* plain = Mtl(&source, "Plain", 0.4f);
    CloneItemToScene(&target, plain);
    EXPECT_STREQ(CloneItemToSceneFreeName(&target, plain)->name(), "Plain0");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReportMissingMap("wood"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DIMENSIATOR: Skipping Missing Map 'wood'\n");
}

namespace {

// A text block of n characters and one text object per character in the scene.
void MakeText(SceneX* scene, const char* block, const char* objectName, int n)
{
    TextBlock* text = new TextBlock(scene, block);
    for (int i = 0; i < n; ++i) {
        text->addChar()->code = 'a' + i;
        // The face name ties the three together: character i of the block, its profile and the
        // object that shows it. For "Title" the first one is "Title face 0".
        std::string face = std::string(block) + " face " + std::to_string(i);
        new ProfileT(scene, face.c_str(), text, i);
        ObjectX* o = new ObjectX(scene, (std::string(objectName) + std::to_string(i)).c_str());
        o->setFace(face.c_str());
    }
}

int Answer4ForNull(SceneItem* existing, SceneItem*)
{
    // A null existing item marks the question about text objects. It gets MergeRename, while
    // ordinary clashes are still replaced.
    return existing ? MergeReplace : MergeRename;
}

}  // namespace

TEST_F(SceneMergeTest, TextObjectsAreNamedAfterTheirBlock)
{
    RegisterTextClasses();
    MakeText(&source, "Title", "Title x", 2);  // "Title x0", "Title x1": rest from the blank
    MakeText(&source, "Words", "Glyph", 1);    // no blank: "?"
    // A material is enough to clash with the text block "Title", which becomes "Title.1".
    new MaterialX(&target, "Title");
    PrepareSceneForMerge(&source, &target);
    EXPECT_NE(source.findTextBlock("Title.1"), nullptr);
    // An object's new name is the block's new name plus its old name from the first blank on, so
    // "Title x0" becomes "Title.1 x0". "Glyph0" has no blank and becomes "Words?", although its
    // block did not clash.
    EXPECT_NE(source.findObject("Title.1 x0"), nullptr);
    EXPECT_NE(source.findObject("Title.1 x1"), nullptr);
    EXPECT_NE(source.findObject("Words?"), nullptr);

    // A long block name is cut so that the object's name stays within 255 characters.
    SceneX longer("longer");
    // The 250 characters of the block plus the 18 of " with a long tail0" make 268. The tail is
    // kept whole, so at most 237 characters of the block's name can remain.
    std::string block(250, 'b');
    MakeText(&longer, block.c_str(), "x with a long tail", 1);
    PrepareSceneForMerge(&longer, &target);
    ASSERT_EQ(longer.objectCount(), 1);
    std::string name = longer.object(0)->name();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 18), " with a long tail0");
}

TEST_F(SceneMergeTest, MergingATextReplacesTheTargetsTextObjects)
{
    RegisterTextClasses();
    // Three old objects against one new one: "Old 2" has no counterpart in the source, so its
    // absence afterwards shows that the whole set goes and not just matching characters.
    MakeText(&target, "Text", "Old ", 3);
    MakeText(&source, "Text", "New ", 1);
    EXPECT_EQ(MergeScene(&target, &source, &AnswerReplaceAll), MergeReplace | MergeForAll);
    EXPECT_EQ(target.findObject("Old 0"), nullptr);
    EXPECT_EQ(target.findObject("Old 2"), nullptr);
    EXPECT_NE(target.findObject("New 0"), nullptr);

    // A callback answering 4 for (null, null) keeps them.
    SceneX keep("keep"), from("from");
    MakeText(&keep, "Text", "Old ", 2);
    MakeText(&from, "Text", "New ", 1);
    // Here the old and new objects end up side by side, although the clashes between named items
    // are still answered with replace.
    MergeScene(&keep, &from, &Answer4ForNull);
    EXPECT_NE(keep.findObject("Old 0"), nullptr);
    EXPECT_NE(keep.findObject("New 0"), nullptr);
}
