// The layer cycling sub-tab of the vector object page: the shared frame count and current frame,
// the sequence's start frame, seed, change interval and cycle option, with the refusals of
// values out of range; driven by typed values, scripted clicks and menu choices, with a PNG.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "document/ObjectManager.h"
#include "editor/DimenLayerCyclingTab.h"
#include "editor/DimenVectorObjectTab.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/SceneText.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"

namespace {

class LayerCyclingTabTest : public SetUpWindowTest {
protected:
    SceneX* scene() { return app->sceneManager->getScene(); }

    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        SetProfileMFrameCount(30);
        SetProfileFrame(0);
        pane = open();
        ASSERT_NE(pane, nullptr);
        page = pane->vectorObjectTab();
        tab = page->layerCyclingTab();
        pane->selectTab(0, true);
        sequence = new ProfileM(scene(), "Cycle face");
        cycling = Vector("Cycle", sequence);
        Select(cycling);
    }
    void TearDown() override
    {
        SetProfileMFrameCount(30);
        SetProfileFrame(0);
        SetUpWindowTest::TearDown();
    }
    ObjectX* Vector(const char* name, Profile* face)
    {
        const std::string style = std::string(name) + " style";
        new ObjectXStyle(scene(), style.c_str());
        ObjectX* o = new ObjectX(scene(), name);
        o->setFace(face->name());
        o->setStyle(style.c_str());
        return o;
    }
    void Select(SceneItem* item)
    {
        scene()->select(item);
        app->objectManager->updateCurrentObject();
        Pump();
    }
    // Types a value into a field and commits it with Enter; the text the field shows then.
    std::string Type(qrEditField* field, const char* text)
    {
        field->setText(text);
        SetFocus(field->hwnd());
        QueueKey(VK_RETURN, true);
        QueueKey(VK_RETURN, false);
        RunInput();
        char shown[64] = "";
        field->getText(shown);
        return shown;
    }
    // A message box shown by the last step, and its text ("" when none).
    std::string NewMessage()
    {
        const dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
        const std::string text = box.count != messagesSeen ? box.text : "";
        messagesSeen = box.count;
        return text;
    }
    // Opens "Change every", chooses "Custom..." and answers the prompt with the text.
    void ChooseCustom(const std::string& typed)
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.texts.push_back({1003, typed});
        answer.inspect = [this](HWND dialog) {
            char label[64] = "";
            GetDlgItemTextA(dialog, 1004, label, sizeof label);
            promptLabel = label;
        };
        dmxwin::DialogAnswer menu;
        menu.button = kCyclingCustomInterval;
        dmxwin::QueueAnswer(menu);
        dmxwin::QueueAnswer(answer);
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(tab->changeEveryMenu(), 10, 8);
        RunInput();
    }
    DimenSetUpPane* pane = nullptr;
    DimenVectorObjectTab* page = nullptr;
    DimenLayerCyclingTab* tab = nullptr;
    ProfileM* sequence = nullptr;
    ObjectX* cycling = nullptr;
    int messagesSeen = 0;
    std::string promptLabel;
};

TEST_F(LayerCyclingTabTest, FramesStartAndSeedRefuseValuesOutOfRange)
{
    ASSERT_EQ(page->currentSubTab(), tab);
    EXPECT_TRUE(IsWindowVisible(tab->hwnd()));
    EXPECT_STREQ(page->titleCaption()->title(), "Layer Cycling Object");
    messagesSeen = dmxwin::LastMessageBox().count;

    // The current frame: 1 to the total, shown counting from 1.
    EXPECT_EQ(Type(tab->currentFrameField(), "31"), "30");
    EXPECT_EQ(NewMessage(), "Current frame must be between 1 and Total number of frames.");
    EXPECT_EQ(GetProfileMFrame(), 0);
    EXPECT_EQ(Type(tab->currentFrameField(), "0"), "1");
    EXPECT_EQ(NewMessage(), "Current frame must be between 1 and Total number of frames.");
    EXPECT_EQ(Type(tab->currentFrameField(), "12"), "12");
    EXPECT_EQ(NewMessage(), "");
    EXPECT_EQ(GetProfileMFrame(), 11);
    // The arrows step one frame; past the last frame nothing changes.
    Click(tab->previousFrameButton(), 3, 6);
    EXPECT_EQ(GetProfileMFrame(), 10);
    Type(tab->currentFrameField(), "30");
    Click(tab->nextFrameButton(), 3, 6);
    EXPECT_EQ(GetProfileMFrame(), 29);
    char shown[32] = "";
    tab->currentFrameField()->getText(shown);
    EXPECT_STREQ(shown, "30");

    // The random seed must be at least 1; the old one stays.
    const int seed = sequence->randomSeed();
    Type(tab->randomSeedField(), "0");
    EXPECT_EQ(NewMessage(), "Random seed must be greater than 0.");
    EXPECT_EQ(sequence->randomSeed(), seed);
    Type(tab->randomSeedField(), "17");
    EXPECT_EQ(sequence->randomSeed(), 17);

    // The start frame within the total, stored counting from 0.
    Type(tab->startFrameField(), "31");
    EXPECT_EQ(NewMessage(), "Start frame must be between 1 and Total number of frames.");
    EXPECT_EQ(sequence->startFrame(), 0);
    Type(tab->startFrameField(), "3");
    EXPECT_EQ(sequence->startFrame(), 2);

    // A total below 1 frame is refused and the field shows the total kept; text that is no
    // whole number within range changes nothing.
    EXPECT_EQ(Type(tab->frameCountField(), "0"), "30");
    EXPECT_EQ(NewMessage(), "Total number of frames must be greater than 0.");
    EXPECT_EQ(GetProfileMFrameCount(), 30);
    EXPECT_EQ(Type(tab->frameCountField(), "99999999999"), "30");
    EXPECT_EQ(GetProfileMFrameCount(), 30);
    Type(tab->frameCountField(), "48");
    EXPECT_EQ(GetProfileMFrameCount(), 48);

    // The check box shows the flag (on for a new sequence); a click turns it off.
    ASSERT_TRUE(sequence->showBeforeStart());
    EXPECT_TRUE(tab->showBeforeStartCheck()->isChecked());
    Click(tab->showBeforeStartCheck(), 20, 8);
    EXPECT_FALSE(tab->showBeforeStartCheck()->isChecked());
    EXPECT_FALSE(sequence->showBeforeStart());

    // The arrows are the skin's own: dark triangles on the page's grey.
    EXPECT_EQ(SurfacePixel(tab->nextFrameButton(), 2, 6) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(SurfacePixel(tab->previousFrameButton(), 4, 6) & 0xFFFFFF, 0x404040u);
    page->invalidate();
    page->update();
    Pump();
    Save(pane, "vector_object_layer_cycling.png");
}

TEST_F(LayerCyclingTabTest, ChangeIntervalCustomValuesAndSequence)
{
    messagesSeen = dmxwin::LastMessageBox().count;
    // An interval no item holds shows no item.
    sequence->setChangeCounter(6);
    Select(cycling);
    EXPECT_EQ(tab->changeEveryMenu()->displayText(), " ");
    sequence->setChangeCounter(12);
    Select(cycling);
    EXPECT_EQ(tab->changeEveryMenu()->displayText(), "12");

    struct Case {
        const char* typed;
        int stored;
        std::string shown;
        std::string message;
    };
    const Case cases[] = {
        {"6", 6, " ", ""},
        {"10", 10, "10", ""},
        // Sequences divide by the interval: below 1 is refused.
        {"0", 10, "10", "Change interval must be greater than 0."},
        {"-4", 10, "10", "Change interval must be greater than 0."},
        {"", 10, "10", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        ChooseCustom(k.typed);
        EXPECT_EQ(promptLabel, "Set value:");
        EXPECT_EQ(sequence->changeCounter(), k.stored);
        EXPECT_EQ(tab->changeEveryMenu()->displayText(), k.shown);
        EXPECT_EQ(NewMessage(), k.message);
    }
    Choose(tab->changeEveryMenu(), 24);
    EXPECT_EQ(sequence->changeCounter(), 24);

    Choose(tab->sequenceMenu(), 4, "layer_cycling_sequence_menu.png");
    EXPECT_EQ(sequence->cycleOption(), 4);
    EXPECT_EQ(tab->sequenceMenu()->displayText(), "Ping Pong");
    EXPECT_NE(dmxtest::WriteBlockText(sequence).find("cycleOption \"PING_PONG\""), std::string::npos)
        << dmxtest::WriteBlockText(sequence);
}

TEST_F(LayerCyclingTabTest, AnotherKindOfObjectHidesTheSubTabAndItsEventsChangeNothing)
{
    ObjectX* art = Vector("Art", new ProfileI(scene(), "Art face"));
    Select(art);
    EXPECT_EQ(page->currentSubTab(), nullptr);
    EXPECT_FALSE(IsWindowVisible(tab->hwnd()));
    EXPECT_STREQ(page->titleCaption()->title(), "Vector Object");
    sequence->setChangeCounter(5);
    const int option = sequence->cycleOption();
    tab->sequenceMenu()->selectByValue(option == 2 ? 3 : 2);
    tab->randomSeedField()->setText("9");
    tab->frameCountField()->setText("7");
    for (int id : {kCyclingRandomSeed, kCyclingFrameCount, kCyclingNext, kCyclingSequence}) {
        qrEvent event(tab, kEventCommand, id, id == kCyclingNext ? 0 : kEditCommitted);
        tab->onCommand(event);
    }
    EXPECT_EQ(GetProfileMFrameCount(), 30);
    EXPECT_EQ(GetProfileMFrame(), 0);
    EXPECT_NE(sequence->randomSeed(), 9);
    EXPECT_EQ(sequence->cycleOption(), option);
    // Back on the sequence: shown again, the controls on; with nothing selected they are off.
    Select(cycling);
    EXPECT_TRUE(IsWindowVisible(tab->hwnd()));
    EXPECT_TRUE(IsWindowEnabled(tab->randomSeedField()->hwnd()));
    Select(nullptr);
    EXPECT_TRUE(IsWindowVisible(tab->hwnd()));
    EXPECT_FALSE(IsWindowEnabled(tab->randomSeedField()->hwnd()));
    EXPECT_TRUE(tab->nextFrameButton()->isDisabled());
}

}  // namespace
