// Profiles: the 2D outlines that solids are made from (item kind 8).
//
//   ProfileI  an outline taken from one layer of an artwork file
//   ProfileL  an outline copied from the built-in profile library by index
//   ProfileM  a sequence of ProfileI outlines switched by frame
//   ProfileT  the outline of one character of a text block
//
// A profile hands out its flattened outline (a Path2) for a flatness and a
// crease angle, rebuilt only when its change stamp or the flatness moved;
// every rebuild bumps the stamp, so the objects that hold the old stamp
// rebuild their meshes.
#pragma once

#include "core/FilePath.h"
#include "core/Registry.h"
#include "core/qrqrArray.h"
#include "geometry2d/InputProfile2.h"
#include "geometry2d/Path2.h"
#include "geometry2d/Planar2.h"
#include "scene/SceneItem.h"

class SceneX;
class SceneStream;

class Profile : public SceneItem {
public:
    int kind() override { return kItemProfile; }
    void invalidateProfile() override { invalidate(); }

    // Current change stamp (0 for a sequence with nothing to show).
    virtual int stamp() = 0;
    // Bumps the change stamp; answers the new one.
    virtual int invalidate() = 0;
    // The outline the geometry is made from, or null.
    virtual InputProfile2* curves() = 0;
    // The flattened outline, rebuilt when the stamp or the flatness changed;
    // null when the rebuild fails.  The stamp goes to stampOut when given.
    virtual Path2* geometry(double flatness, double creaseAngle, int* stampOut) = 0;
    // The box of the flattened outline as it stands (no rebuild).
    virtual Box2 bounds() = 0;

protected:
    Profile(SceneX* owner, const char* name);
    Profile(SceneX* owner, Profile* source, int copyMode);
};

// The state shared by the profiles that keep their own curves.
class CachedProfile : public Profile {
public:
    int stamp() override { return stamp_; }
    int invalidate() override;
    InputProfile2* curves() override { return &curves_; }
    Path2* geometry(double flatness, double creaseAngle, int* stampOut) override;
    Box2 bounds() override;
    void markUsed() override { setMarked(true); }

    int builtStamp() const { return builtStamp_; }
    double flatness() const { return flatness_; }
    void setStampForTest(int value) { stamp_ = value; }

protected:
    CachedProfile(SceneX* owner, const char* name, double flatness);
    CachedProfile(SceneX* owner, const char* name, CachedProfile* source);
    CachedProfile(SceneX* owner, CachedProfile* source, int copyMode);
    // Copies curves, geometry and flatness; builtStamp 0 and stamp 1.
    void copyCacheFrom(const CachedProfile& source);
    // The same for an assignment: builtStamp 0 and a stamp bump.
    void assignCacheFrom(const CachedProfile& source);
    // ProfileI drops paths enclosing less than 0.001 and fails with none left.
    virtual bool dropsSmallPaths() const { return false; }

    double flatness_;
    int builtStamp_ = 0;
    InputProfile2 curves_;
    Path2 geometry_;
    int stamp_ = 1;
};

class ProfileI : public CachedProfile {
public:
    ProfileI(SceneX* owner, const char* name);
    ProfileI(SceneX* owner, const char* name, ProfileI* source);
    ProfileI(SceneX* owner, ProfileI* source, int copyMode);
    ~ProfileI() override;
    ProfileI& operator=(const ProfileI& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ProfileI"; }

    const char* fileName() const { return file_.cStr(); }
    const FilePath& filePath() const { return file_; }
    void setFileName(const char* path) override;
    const char* layer() const { return layer_; }
    void setLayer(const char* name);
    void normalize() { curves_.normalize(); }
    void snapEnds() { curves_.snapEnds(); }

    // How the artwork painted the outline; the artwork import gives the
    // object its parts and materials by it.  Set by the artwork reader and
    // kept by copies; it is not written with the scene, so a profile read
    // from a scene is filled only.
    enum PaintMode { kPaintStroke = 0, kPaintFill = 1, kPaintFillAndStroke = 2 };
    int paintMode() const { return paintMode_; }
    // Any value but the three modes is refused (the mode stays).
    void setPaintMode(int mode);

protected:
    bool dropsSmallPaths() const override { return true; }

private:
    void registerProfileKeywords();
    static int handleFilename(SceneStream*, SceneRecord*);
    static int handleLayer(SceneStream*, SceneRecord*);
    static int handleBegin(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);
    static int handleLoad(SceneStream*, SceneRecord*);

    FilePath file_;
    char layer_[256];
    int paintMode_ = kPaintFill;
};

class ProfileL : public CachedProfile {
public:
    ProfileL(SceneX* owner, const char* name);
    ProfileL(SceneX* owner, const char* name, ProfileL* source);
    ProfileL(SceneX* owner, ProfileL* source, int copyMode);
    ~ProfileL() override;
    ProfileL& operator=(const ProfileL& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ProfileL"; }

    int libIdx() const { return libIdx_; }
    void setLibIdx(int index);
    // Copies the curves of the library profile libIdx (no stamp bump); -1
    // when the library has no such profile.
    int load();

private:
    void registerProfileKeywords();
    static int handleLibIdx(SceneStream*, SceneRecord*);
    static int handleLoad(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);

    int libIdx_ = -1;
};

class ProfileT : public CachedProfile {
public:
    // The scene reader's constructor: no block, index 0.
    ProfileT(SceneX* owner, const char* name);
    ProfileT(SceneX* owner, const char* name, SceneItem* textBlock, int charIndex);
    ProfileT(SceneX* owner, const char* name, ProfileT* source);
    ProfileT(SceneX* owner, ProfileT* source, int copyMode);
    ~ProfileT() override;
    // Copies the outline only; block and index stay.
    ProfileT& operator=(const ProfileT& source);
    void assign(const ProfileT& source) { *this = source; }

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ProfileT"; }

    SceneItem* textBlockItem() override { return textBlock(); }
    int charIndex() override { return charIndex_; }
    void setCharIndex(int index) override { charIndex_ = index; }

    // The referenced block when it is a text block (kind 14), else null.
    SceneItem* textBlock();
    void setTextBlock(SceneItem* block);
    const NameRef& textBlockRef() const { return textBlock_; }
    void setCurves(const InputProfile2& outline) { curves_ = outline; }

    // Largest loop, piece or point count a "ip", "cc" or "c" line may give.
    static constexpr int kMaxReadCount = 100000;

private:
    void registerProfileKeywords();
    static int handleTextBlock(SceneStream*, SceneRecord*);
    static int handleCharIndex(SceneStream*, SceneRecord*);
    static int handleLoopCount(SceneStream*, SceneRecord*);
    static int handleLoop(SceneStream*, SceneRecord*);
    static int handlePiece(SceneStream*, SceneRecord*);
    static int handlePoint(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);

    NameRef textBlock_;
    int charIndex_ = 0;
};

// ---- Profile sequences ------------------------------------------------------------------

enum ProfileCycle {
    CyclePlayOnce = 1,
    CyclePlayThenHold = 2,
    CycleLoop = 3,
    CyclePingPong = 4,
    CycleRandomize = 5,
    CycleReversePlayOnce = 6,
    CycleReversePlayThenHold = 7,
    CycleReverseLoop = 8
};

// The frame at which sequences are evaluated, and the frame count.  Each
// document keeps one state and makes it current with itself, so that two
// instances of the effect never share it; without a current state the
// functions below use the process's own (frame 0 of 30).
struct ProfileFrameState {
    int frame = 0;
    int count = 30;
};
// Null: the process's own.
void SetCurrentProfileFrameState(ProfileFrameState* state);
ProfileFrameState* CurrentProfileFrameState();
void SetProfileFrame(int frame);
int GetProfileMFrame();
void SetProfileMFrameCount(int count);
int GetProfileMFrameCount();

class ProfileM : public Profile {
public:
    ProfileM(SceneX* owner, const char* name);
    ProfileM(SceneX* owner, const char* name, ProfileM* source);
    ProfileM(SceneX* owner, ProfileM* source, int copyMode);
    ~ProfileM() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ProfileM"; }
    void markUsed() override;

    int stamp() override;
    int invalidate() override;
    InputProfile2* curves() override;
    Path2* geometry(double flatness, double creaseAngle, int* stampOut) override;
    Box2 bounds() override;

    // The profile of the current frame, or null.  A switch bumps its stamp.
    ProfileI* currentProfile();
    // The list index for the current frame, or -1.
    int currentIndex();

    int profileCount() const { return profileNames_.count(); }
    // The ProfileI of entry i, or null (also for an entry naming anything else).
    ProfileI* profileAt(int i);
    const NameRef& profileRefAt(int i) const { return profileNames_.at(i); }
    void appendProfile(SceneItem* item);
    void appendProfileName(const char* name);
    void clearProfiles() { profileNames_.clear(); }

    void copyProfilesFrom(ProfileM* source);
    void mergeProfilesFrom(ProfileM* source);

    int startFrame() const { return startFrame_; }
    int setStartFrame(int frame);
    bool showBeforeStart() const { return showBeforeStart_ != 0; }
    void setShowBeforeStart(bool flag) { showBeforeStart_ = flag ? 1 : 0; }
    int changeCounter() const { return changeCounter_; }
    void setChangeCounter(int count);
    int cycleOption() const { return cycleOption_; }
    void setCycleOption(int option) { cycleOption_ = option; }
    int randomSeed() const { return randomSeed_; }
    void setRandomSeed(int seed);
    const qrqrArray<int>& randomOrder() const { return randomOrder_; }

    const char* currentFileName();
    void setCurrentFileName(const char* path);

    static const char* cycleWord(int option);
    static int cycleFromWord(const char* word);

    // Longest random order built: frames beyond it are folded back into it.
    static constexpr int kMaxRandomFrames = 100000;

private:
    void registerProfileKeywords();
    void copySettings(ProfileM* source);
    // Takes source's settings and list.  A listed profile whose name this
    // scene already has refers to that item (given the source profile's
    // values unless merging); any other is copied in with copyMode.
    void takeProfilesFrom(ProfileM* source, bool merging, int copyMode);
    // Makes randomOrder reach frame (within the bound); false when it cannot.
    bool ensureRandomOrder(int frame);
    void buildRandomOrder(int frames);
    int randomIndexAt(int frame);
    static int handleProfileName(SceneStream*, SceneRecord*);
    static int handleStartFrame(SceneStream*, SceneRecord*);
    static int handleShowBeforeStart(SceneStream*, SceneRecord*);
    // The keyword handler of one whole number, given to Set.
    template <void (ProfileM::*Set)(int)>
    static int handleInt(SceneStream*, SceneRecord*);
    static int handleCycleOption(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);

    qrqrArray<NameRef> profileNames_{0, 10};
    qrqrArray<int> randomOrder_{0, 10};
    int showBeforeStart_ = 1;
    int startFrame_ = 0;
    int changeCounter_ = 1;
    int cycleOption_ = CycleLoop;
    int randomSeed_ = 1;
    int lastIndex_ = -1;
};

// ---- Helpers shared by the copy rules -------------------------------------------------------

// The item as a profile (kind 8 and one of the four tags), or null.
Profile* AsProfile(SceneItem* item);
Profile* ResolveProfile(const NameRef& ref);
// A new profile in the scene copied from source by its type tag ("ProfileI",
// "ProfileM", "ProfileL", anything else ProfileT) with the copy mode.
Profile* CopyProfileInto(SceneX* scene, Profile* source, int copyMode);
// target takes source's contents when both have the same type tag; false otherwise.
bool AssignProfile(Profile* target, Profile* source);

// ---- The built-in profile library ------------------------------------------------------------

// Answers library profile `index`, or null.  Installed by the defaults library
// (tests install their own list).
typedef Profile* (*LibraryProfileFunc)(int index);
void SetLibraryProfileHook(LibraryProfileFunc hook);
bool LibraryProfileHookInstalled();
Profile* DefaultsLibraryProfile(int index);

// Adds "ProfileI", "ProfileL", "ProfileM" and "ProfileT" to the item class table.
int RegisterProfileClasses();
