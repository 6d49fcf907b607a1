/*
 * Edits the settings of a ProfileM face, together with the current frame and the frame total,
 * which are reached through global functions instead of the profile. setProfile loads the values
 * into the controls. In the other direction onCommand looks up the current face profile, and
 * handle checks the changed control's value, stores it and tells whether the preview must be
 * redrawn. Frame numbers are stored from 0 and shown from 1, so they shift by one on the way in
 * and out.
 */
#include "editor/DimenLayerCyclingTab.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/TypedNumber.h"
#include "objects/Profile.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrTextEntryDialog.h"

namespace {

// Each number serves as both the text and the value of its menu item, which lets showChangeEvery
// find an item by interval. None may equal kCyclingCustomInterval.
const int kIntervals[] = {1, 2, 3, 4, 5, 7, 10, 12, 15, 20, 24, 25, 30};
// The order matters: an item's value is its position plus 1 and is stored as the profile's cycle
// option, so "Loop" is 3. Moving an entry would change the meaning of stored options.
const char* const kSequences[8] = {"Play Once", "Play Once, Hold", "Loop",          "Ping Pong",
                                   "Randomize", "Reverse Once",    "Reverse, Hold", "Reverse Loop"};

// Right-aligned plain captions.
const int kCaptionRight = 4;

void ShowNumber(qrEditField* field, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    field->setText(text);
}

// The whole number typed into a field: text without a number reads as 0; false for anything
// that is no whole number within an int (the caller then shows its stored value again).
bool TypedNumber(qrEditField* field, int* out)
{
    char text[256] = "";
    field->getText(text);
    long value = 0;
    if (!ReadTypedIntegerOrZero(text, INT_MIN, INT_MAX, &value))
        return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

// If a control cannot be made, those already made are deleted here, because the destructor does
// not run for a constructor that throws.
DimenLayerCyclingTab::DimenLayerCyclingTab(const qrRect* frame, qrWindow* parent)
    : DimenObjectSubTab(frame, parent)
{
    auto* page = dynamic_cast<qrPanel*>(parent);
    // The number fields share one size, 35 x 16, so only position and id differ.
    auto field = [this](int x, int y, int id) {
        return made(new (std::nothrow)
                        qrEditField(qrRect(x, y, x + 35, y + 16), this, id, true, false, false, true, false));
    };
    auto button = [this](int x, int id, int normal, int on) {
        qrBitmapButton* b = made(new (std::nothrow) qrBitmapButton(qrRect(x, 12, x + 7, 25), this, id, 0));
        b->setNormalBitmap(normal);
        b->setOnBitmap(on);
        b->setPressedBitmap(on);
        return b;
    };
    try {
        const qrRect framesCaption(10, 6, 45, 22);
        addCaption(&framesCaption, this, "Frames", 0, kCaptionRight, nullptr, false, 0, 0);
        previousFrameButton_ = button(52, kCyclingPrevious, 351, 352);
        currentFrameField_ = field(61, 10, kCyclingCurrentFrame);
        nextFrameButton_ = button(98, kCyclingNext, 349, 350);
        frameCountField_ = field(116, 10, kCyclingFrameCount);
        const qrRect startCaption(10, 30, 90, 46);
        addCaption(&startCaption, this, "Start Frame", 0, kCaptionRight, nullptr, false, 0, 0);
        startFrameField_ = field(117, 32, kCyclingStartFrame);
        showBeforeStartCheck_ = made(new (std::nothrow) qrCheckBox(
            qrRect(10, 50, 154, 66), this, "Show before Start", kCyclingShowBeforeStart, false, false, nullptr));
        const qrRect changeCaption(10, 67, 73, 83);
        addCaption(&changeCaption, this, "Change every", 0, kCaptionRight, nullptr, false, 0, 0);
        changeEveryMenu_ = made(new (std::nothrow) qrPopupMenu(qrRect(81, 70, 153, 87), this, kCyclingChangeEvery,
                                                               false, false, false, nullptr, false));
        for (int interval : kIntervals) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", interval);
            changeEveryMenu_->addItem(text, interval);
        }
        changeEveryMenu_->addSeparator();
        changeEveryMenu_->addItem("Custom...", kCyclingCustomInterval);
        // A starting choice only; setProfile selects the profile's own interval, and the same goes
        // for the sequence menu.
        changeEveryMenu_->selectIndex(0);
        const qrRect sequenceCaption(10, 87, 55, 103);
        addCaption(&sequenceCaption, this, "Sequence", 0, kCaptionRight, nullptr, false, 0, 0);
        sequenceMenu_ = made(new (std::nothrow) qrPopupMenu(qrRect(57, 90, 153, 107), this, kCyclingSequence,
                                                            false, false, false, nullptr, false));
        for (int i = 0; i < 8; ++i)
            sequenceMenu_->addItem(kSequences[i], i + 1);
        sequenceMenu_->selectIndex(3);
        const qrRect seedCaption(10, 108, 80, 124);
        addCaption(&seedCaption, this, "Random seed", 0, kCaptionRight, nullptr, false, 0, 0);
        randomSeedField_ = field(117, 110, kCyclingRandomSeed);
        // A parent that is not a qrPanel leaves page null, and the fields then join no focus list.
        // They are added in their order on the tab, from top to bottom.
        if (page)
            for (qrEditField* f : {currentFrameField_, frameCountField_, startFrameField_, randomSeedField_})
                page->addFocusControl(f);
    } catch (...) {
        deleteControls();
        throw;
    }
}

DimenLayerCyclingTab::~DimenLayerCyclingTab()
{
    deleteControls();
}

// Also called from the constructor's catch block, where some pointers may still be null.
void DimenLayerCyclingTab::deleteControls()
{
    delete frameCountField_;
    delete currentFrameField_;
    delete previousFrameButton_;
    delete nextFrameButton_;
    delete startFrameField_;
    delete randomSeedField_;
    delete sequenceMenu_;
    delete changeEveryMenu_;
    delete showBeforeStartCheck_;
    frameCountField_ = currentFrameField_ = startFrameField_ = randomSeedField_ = nullptr;
    previousFrameButton_ = nextFrameButton_ = nullptr;
    sequenceMenu_ = changeEveryMenu_ = nullptr;
    showBeforeStartCheck_ = nullptr;
}

void DimenLayerCyclingTab::setActive(bool on)
{
    qrControl* controls[] = {previousFrameButton_, currentFrameField_, nextFrameButton_,
                             frameCountField_,     startFrameField_,   randomSeedField_,
                             sequenceMenu_,        changeEveryMenu_,   showBeforeStartCheck_};
    // The pointers are used without a null check, so this may only run once the constructor has
    // made all nine controls.
    for (qrControl* c : controls) {
        if (on)
            c->enable();
        else
            c->disable();
    }
}

void DimenLayerCyclingTab::showCurrentFrame()
{
    // Read back from the shared state, frame 0 being shown as 1.
    ShowNumber(currentFrameField_, GetProfileMFrame() + 1);
}

void DimenLayerCyclingTab::showChangeEvery(int interval)
{
    // The custom value is ruled out first, because selecting by it would find the "Custom..." item
    // itself. An interval of 7 selects its item; 8 has none, so the menu turns blank although 8 is
    // in force.
    if (interval != kCyclingCustomInterval && changeEveryMenu_->selectByValue(interval)) {
        changeEveryMenu_->setCaption("", true, false);
    } else {
        // A blank caption: the menu shows no item.
        changeEveryMenu_->setCaption(" ", false, false);
    }
    changeEveryMenu_->redraw();
}

void DimenLayerCyclingTab::setProfile(Profile* profile)
{
    if (!profile) {
        setActive(false);
        return;
    }
    // The tag must match before the cast below, since startFrame and the other settings exist only
    // on a ProfileM.
    if (std::strcmp(profile->typeTag(), "ProfileM") != 0)
        return;
    ProfileM* sequence = static_cast<ProfileM*>(profile);
    setActive(true);
    showCurrentFrame();
    // The total and the current frame do not come from this profile, so setting them on one object
    // also affects what the tab shows for another.
    ShowNumber(frameCountField_, GetProfileMFrameCount());
    ShowNumber(startFrameField_, sequence->startFrame() + 1);
    ShowNumber(randomSeedField_, sequence->randomSeed());
    if (sequence->showBeforeStart())
        showBeforeStartCheck_->check();
    else
        showBeforeStartCheck_->uncheck();
    sequenceMenu_->selectByValue(sequence->cycleOption());
    sequenceMenu_->redraw();
    showChangeEvery(sequence->changeCounter());
    invalidate();
}

// Returns false with *out untouched when there is no ProfileM face, the dialog is not confirmed,
// or the answer is empty or no whole number. Text without a number gives 0 and true, so the caller
// has to check the range.
bool DimenLayerCyclingTab::askCustomInterval(int* out)
{
    ProfileM* profile = static_cast<ProfileM*>(currentFaceProfile("ProfileM"));
    if (!profile || !out)
        return false;
    char current[32];
    std::snprintf(current, sizeof current, "%d", profile->changeCounter());
    qrTextEntryDialog ask(172, this, "Set value:", 1004, 1003, current, "");
    char typed[256] = "";
    if (ask.runForText(typed) != 0 || !typed[0])
        return false;
    long value = 0;
    if (!ReadTypedIntegerOrZero(typed, INT_MIN, INT_MAX, &value))
        return false;
    *out = static_cast<int>(value);
    return true;
}

// By the time this runs the menu may already stand on "Custom...", so the paths that give up call
// showChangeEvery with the stored interval to put it back.
void DimenLayerCyclingTab::changeInterval(ProfileM* profile)
{
    int interval = changeEveryMenu_->value();
    if (interval == kCyclingCustomInterval) {
        int typed = 0;
        if (!askCustomInterval(&typed)) {
            showChangeEvery(profile->changeCounter());
            return;
        }
        // Sequences divide by the interval: it must be at least 1.
        if (typed < 1) {
            ShowMessage("Change interval must be greater than 0.");
            showChangeEvery(profile->changeCounter());
            return;
        }
        interval = typed;
    }
    // Typing 10 stores 10 and selects that menu item; typing 8 stores 8 and leaves the menu blank.
    profile->setChangeCounter(interval);
    showChangeEvery(interval);
}

bool DimenLayerCyclingTab::handle(ProfileM* profile, int id, int value)
{
    const bool typed = value == kEditCommitted;
    int v = 0;
    // Only the four number fields need their text parsed; for the buttons, menus and check box
    // this stays null and v stays 0.
    qrEditField* field = id == kCyclingCurrentFrame ? currentFrameField_
                         : id == kCyclingFrameCount ? frameCountField_
                         : id == kCyclingStartFrame ? startFrameField_
                         : id == kCyclingRandomSeed ? randomSeedField_
                                                    : nullptr;
    if (field) {
        // Ignores events while the user is still typing, so an unfinished number is neither
        // checked nor stored.
        if (!typed)
            return false;
        if (!TypedNumber(field, &v)) {
            // Reloads the whole tab from the stored values, which replaces the unreadable text.
            setProfile(profile);
            return false;
        }
    }
    // Read before the switch so that the limits, and the number put back after a refused total,
    // are those in force before this command.
    const int total = GetProfileMFrameCount();
    switch (id) {
    case kCyclingCurrentFrame:
        if (v < 1 || v > total) {
            ShowMessage("Current frame must be between 1 and Total number of frames.");
            ShowNumber(currentFrameField_, v < 1 ? 1 : total);
        } else {
            // With a total of 10 the accepted entries 1 to 10 become frames 0 to 9.
            SetProfileFrame(v - 1);
        }
        return true;
    case kCyclingPrevious:
    case kCyclingNext:
        // Only value 0 of the arrow buttons makes a step; their other events change nothing.
        if (value != 0)
            return false;
        SetProfileFrame(GetProfileMFrame() + (id == kCyclingNext ? 1 : -1));
        // The field takes its number from the shared state after the step instead of computing it,
        // so it shows the frame that was really kept.
        showCurrentFrame();
        return true;
    case kCyclingFrameCount:
        // The sequences count frames from 0 to the total - 1: at least one frame.
        if (v < 1) {
            ShowMessage("Total number of frames must be greater than 0.");
            ShowNumber(frameCountField_, total);
            return false;
        }
        SetProfileMFrameCount(v);
        return true;
    case kCyclingStartFrame:
        if (v < 1 || v > total) {
            ShowMessage("Start frame must be between 1 and Total number of frames.");
            // A refused start is replaced by the stored one: with a total of 10 and a stored start
            // of 2, typing 11 brings back 3.
            ShowNumber(startFrameField_, profile->startFrame() + 1);
            return false;
        }
        profile->setStartFrame(v - 1);
        return true;
    case kCyclingShowBeforeStart: profile->setShowBeforeStart(showBeforeStartCheck_->isChecked()); return true;
    case kCyclingChangeEvery: changeInterval(profile); return true;
    // The menu values 1 to 8 are the cycle options themselves, so no conversion is needed.
    case kCyclingSequence: profile->setCycleOption(sequenceMenu_->value()); return true;
    case kCyclingRandomSeed:
        // An emptied field reads as 0 and is therefore refused here, and the stored seed
        // reappears.
        if (v < 1) {
            ShowMessage("Random seed must be greater than 0.");
            ShowNumber(randomSeedField_, profile->randomSeed());
            return false;
        }
        profile->setRandomSeed(v);
        return true;
    default: return false;
    }
}

bool DimenLayerCyclingTab::onCommand(qrEvent& event)
{
    passToPage(event);
    // Looked up for each event instead of being kept, so a change of selection cannot leave a
    // stale pointer behind. It is null when the face is not a ProfileM, and the command then ends
    // here.
    ProfileM* profile = static_cast<ProfileM*>(currentFaceProfile("ProfileM"));
    if (!profile)
        return false;
    if (handle(profile, event.id(), event.value()))
        requestPreviewRedraw();
    return false;
}
