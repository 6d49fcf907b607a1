// The animation timeline window: a top bar (Easy / Advanced, the Track
// Commands menu, the object and camera animation preset menus with their TRY
// labels, the transport and display buttons, the scene's start and
// duration), the track list pane with its ruler and one row per track, and
// below it the segment area, either one of the three Easy bars or the
// Advanced pane with its five sub-panes.  Every control notifies the window,
// which routes each id to one handler; the controls the Easy bars and the
// camera transition pane repeat are written into their Advanced twins and
// sent again under the twins' ids.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/qrqrArray.h"
#include "editor/timeline/DimenAnimPlayback.h"
#include "editor/timeline/DimenAnimPosePanel.h"
#include "editor/timeline/DimenAnimTransitionPanel.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrPanel.h"

class AnimPathAction;
class AnimPose;
class AnimPoseSettings;
class AnimTrackSegment;
class AnimTransition;
class AnimVis;
class DimenAnimMenus;
class DimenAnimPane;
class DimenAnimPresetMenus;
class DimenTrackList;
class DimenTrackManager;
struct PresetTryOrder;
class TimelineLane;
class TimelineSegmentControl;
class qrBitmapButton;
class qrCaption;
class qrCheckBox;
class qrEditField;
class qrPopupMenu;

// Segment-kind colours (16-bit channels), shared with the segment controls.
qrColor ObjectPoseColor();
qrColor CameraPoseColor();
qrColor ObjectTransitionColor();
qrColor CameraTransitionColor();

// The program-wide current animation time in seconds.
void setCurrentAnimTime(double seconds);

class DimenAnimWindow : public qrPanel {
public:
    // The handlers of the control notifications.
    enum Handler {
        kMainHandler,
        kPoseHandler,
        kTransitionHandler,
        kEasyTwinHandler,
        kCameraTwinHandler,
        kNoHandler
    };
    // The handler an id goes to.
    static Handler handlerOf(int id);

    // The window is a top-level window owned by the window in front when it
    // is made; parent (not owned, may be null) receives the notifications
    // the window does not route.  Only the frame's width is used after the
    // window has taken the frame; its root ends at x, y on the screen.
    DimenAnimWindow(const qrRect& frame, qrWindow* parent, const char* title, int x, int y,
                    DimenTrackManager* manager);
    ~DimenAnimWindow() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    // Hands the destroy event on to the set-up pane; not handled.
    bool onDestroy(qrEvent& event) override;
    bool hook2(int a, int b) override;
    // A press on the window takes the keyboard focus to it (from an edit field too).
    bool onMouseDown(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    bool onKeyUp(qrEvent& event) override;
    // The close box hides the window (playback stopped, its place and mode
    // kept by the scene manager); it stays linked to the tracks.
    bool onClose() override;
    void idle() override;
    virtual void initMembers();

    // ---- The window's own operations ----
    // Moves the ruler to frame (when 0 or more), then sends 10017 (1 with notify).  0.
    virtual int setCurrentFrame(int frame, bool notify);
    virtual DimenTrackList* trackList() { return trackList_; }
    virtual int stopPlayback();
    virtual bool isPlaybackRunning() { return playback_->running(); }
    virtual bool isPlayingWorkArea() { return playback_->playingWorkArea(); }
    virtual bool isPlaybackSuspended() { return playback_->suspended(); }
    virtual void suspendPlayback() { playback_->setSuspended(true); }
    virtual void resumePlayback() { playback_->setSuspended(false); }
    // The segment area for no segment, a segment in the old format, a pose
    // and a transition (by mode, camera or object track).  0.
    virtual int selectNoSegmentPane();
    virtual int selectOldPosePane(AnimTrackSegment* segment);
    virtual int selectPosePane(AnimTrackSegment* segment);
    virtual int selectOldTransitionPane(AnimTrackSegment* segment);
    virtual int selectTransitionPane(AnimTrackSegment* segment);
    // The transition panel loaded from the transition, and its path action
    // controls following the chosen action.  0.
    virtual int showTransition(AnimTransition* transition);
    virtual int configurePathActionControls(bool actionChanged);
    // The pose panel: neutral values, loaded from the pose (a distribution
    // of 0 and the action None are stored as None and Hold Still), and its
    // distribute and action controls following the chosen entries.
    virtual void clearPoseControls();
    virtual void showPose(AnimPose* pose);
    virtual void configurePoseControls(int, bool actionChanged);
    virtual int layoutSceneTimeFields();
    // The ruler, the scene's Start and Duration, the camera menu and the
    // path display button from the animation globals; the scene moved to
    // the current frame again.  0.
    virtual int refreshFromAnimGlobals();
    // The current segment's first and last frame into its Start and End.  0.
    virtual int refreshSegmentFields();
    // The details of the current segment, or (frame 0 or more) of its lane's
    // segment at the frame, or the gap at the frame proposed as a new
    // segment's range.  0.
    virtual int updateSegmentDetails(int frame);
    // After a move of the ruler to the frame: a frame in a gap of the current
    // segment's track proposes the gap for a new segment; back on a segment,
    // the current segment's details return.  The segment under the ruler is
    // never shown in place of the current one, whose values the panes edit.
    // Nothing during playback.
    void detailsAfterRulerMove(int frame);
    // The preset menus from the presets on disk, with the TRY orders.
    virtual void rebuildPresetMenus();
    // The menu given the group labels of the current segment, valued baseValue + i.
    virtual void fillGroupMenu(qrPopupMenu* menu, int baseValue);
    // The Select, Add To Group and Rename Group submenus of both grouping menus.
    virtual void rebuildGroupMenus();
    // The prompts: true when answered with a text that is not empty, then in the buffer.
    virtual bool askGroupName(std::string& name);
    virtual bool askPresetName(std::string& name);
    virtual bool askFramesPerSecond(double& rate);
    virtual void rebuildTrackCommandsMenu();
    virtual bool isEasyMode();
    virtual bool isEasyForced() { return onceFlag_; }
    virtual void forceEasy() { onceFlag_ = true; }
    // The segment of the current segment control, or null.
    virtual AnimTrackSegment* currentSegment();
    // One step of playback; whether it still plays.
    virtual bool playbackTick();
    virtual int handleCommand(qrEvent& event);
    virtual int onPoseCommand(qrEvent& event);
    virtual int onTransitionCommand(qrEvent& event);
    virtual bool onEasyControlCommand(qrEvent& event);
    virtual bool onCameraControlCommand(qrEvent& event);
    // The object (10260) and camera (10262) animation menus: command items,
    // save, apply, append, rename and delete of track presets.  0.
    virtual int handlePresetMenu(qrEvent& event);
    // The pose, pose action, transition and path action preset menus.  0.
    virtual int handlePosePresetMenu(qrEvent& event);
    virtual int handlePoseActionPresetMenu(qrEvent& event);
    virtual int handleTransitionPresetMenu(qrEvent& event);
    virtual int handlePathActionPresetMenu(qrEvent& event);
    // TRY (10261 object, 10263 camera): the next preset of the shuffled
    // order applied to the object or camera track; with alt the one before.
    virtual void tryPreset(bool camera, bool alt);
    // The grouping menus' items (10088).  0.
    virtual int handleGroupingMenu(qrEvent& event);

    // ---- What the window is made of ----
    // The first control made with the id (null when none).
    qrWindow* control(int id);
    // Every control made with the id, in the order made.
    std::vector<qrWindow*> controls(int id);
    // Every window the window made (controls, captions, fills, panes), in the order made.
    const std::vector<qrWindow*>& madeWindows() const { return made_; }
    DimenAnimPane* segmentPane() { return segmentPane_; }
    DimenAnimPane* easyConvertBar() { return easyConvertBar_; }
    DimenAnimPane* easyPoseBar() { return easyPoseBar_; }
    DimenAnimPane* easyTransitionBar() { return easyTransitionBar_; }
    DimenAnimPane* convertPane() { return convertPane_; }
    DimenAnimPane* objectPosePane() { return objectPosePane_; }
    DimenAnimPane* poseActionPane() { return poseActionPane_; }
    DimenAnimPane* poseVisibilityPane() { return poseVisibilityPane_; }
    DimenAnimPane* cameraPosePane() { return cameraPosePane_; }
    DimenAnimPane* objectTransitionPane() { return objectTransitionPane_; }
    DimenAnimPane* pathActionPane() { return pathActionPane_; }
    DimenAnimPane* pathVisibilityPane() { return pathVisibilityPane_; }
    DimenAnimPane* cameraTransitionPane() { return cameraTransitionPane_; }
    qrCaption* sceneStartCaption() { return sceneStartCaption_; }
    DimenTrackManager* manager() { return manager_; }
    // The TRY order of the object or camera animations.
    const PresetTryOrder& tryOrder(bool camera);
    const std::string& objectPresetName() const;
    const std::string& cameraPresetName() const;
    bool playing() const { return playback_->playing(); }
    void setPlaying(bool flag) { playback_->setPlaying(flag); }
    bool playWorkspaceOnIdle() const { return playback_->playWorkspaceOnIdle(); }
    void setPlayWorkspaceOnIdle(bool flag) { playback_->setPlayWorkspaceOnIdle(flag); }
    bool holdingAtEnd() const { return playback_->holdingAtEnd(); }
    // The frames-per-second and time-display menu (10057).
    qrPopupMenu* framesPerSecondMenu() { return fpsMenu_; }
    // The motion-blur menu (10012) and shutter-angle slider (10013), which
    // the window does not make; not owned.
    void setMotionBlurControls(qrPopupMenu* menu, qrWindow* shutter);
    // The segment control that takes the editing keys: the current one, or null.
    TimelineSegmentControl* focusedControl();
    // Backspace, Delete and the plain arrows for the focused segment control.
    void segmentEditKey(int key, bool shift);
    // The Advanced check box's state.
    bool isAdvancedChecked();
    // The track list fills the window above the segment area, then the mode is sent again.
    void layoutTrackList();
    // Paths off in the preview, playback stopped, the frame shown again.
    void togglePathsDuringPlayback();

    // ---- What the panels use ----
    // One undo step for the selected tracks.
    void recordTracksUndo();
    void requestPreviewRedraw();
    // After a panel wrote segment index of the lane: the manager told, the
    // scene moved to the ruler's frame, the preview redrawn.
    void segmentEdited(TimelineLane* lane, int index);
    // Calls visit(lane, index, segment) for each selected segment of the object tracks' lanes.
    void forEachSelectedObjectSegment(const std::function<void(TimelineLane*, int, AnimTrackSegment*)>& visit);
    // The menus' holder (made at the first use).
    DimenAnimMenus& menus();
    // The manager's time range and the track list's scroll bars brought up to date.
    void relayoutLanes();

private:
    void buildTopBar(int width);
    void buildSegmentArea(int top);
    // The Easy bars and the Advanced sub-panes, in the order they are made.
    void buildBarsAndSubPanes(int top);
    void buildSegmentPane(int top);
    void buildObjectPosePane();
    void buildPoseNestedPanes();
    void buildCameraPosePane();
    void buildObjectTransitionPane();
    void buildPathNestedPanes();
    void buildCameraTransitionPane();
    // The heading bar, rules and presets place every Advanced sub-pane shares.
    void buildRightColumn(DimenAnimPane* pane, const char* heading, const qrColor& colour);

    // Records a window the window made (and its id; -1 none) and answers it;
    // a window that could not be made is the out-of-memory failure.
    void keepWindow(qrWindow* window, int id);
    template <class T>
    T* keep(T* window, int id)
    {
        keepWindow(window, id);
        return window;
    }
    qrCaption* caption(qrWindow* parent, const char* text, int x, int y, int w, int h, int font, int style,
                       const qrColor* colour, bool opaque, int dx = 0, int dy = 0);
    void fill(qrWindow* parent, int x, int y, int w, int h, const qrColor& colour);
    // A rule of two 1-pixel lines at x and x + 1, 46 high from y 2: dark, then light.
    void doubleRule(qrWindow* parent, int x);
    void box(qrWindow* parent, int x, int y, int w, int h);
    qrBitmapButton* bitmapButton(qrWindow* parent, int id, int normal, int on, int x, int y, int w, int h);
    void label(qrWindow* parent, int id, const char* text, int x, int y, int w, int h);
    qrWindow* slider(qrWindow* parent, int id, const char* title, int x, int y, int w, int h, double min,
                     double max, double value, bool valueBox);
    qrPopupMenu* optionMenu(qrWindow* parent, int id, const char* title,
                            const std::vector<std::pair<const char*, int>>& items, int x, int y, int w, int h);
    qrPopupMenu* commandMenu(qrWindow* parent, int id, int titleText, int x, int y, int w, int h,
                             const qrColor* colour, bool largeFont);
    // A submenu of a menu (no id, not painted).
    qrPopupMenu* submenu(qrWindow* parent, qrPopupMenu* menu, const char* title);
    void presetMenuItems(qrWindow* parent, qrPopupMenu* menu);
    void groupingMenuItems(qrWindow* parent, qrPopupMenu* menu, bool transition);
    qrCheckBox* animCheckBox(qrWindow* parent, int id, const char* text, int x, int y, int w, int h, bool boxLeft,
                             const qrColor* colour);
    qrWindow* dial(qrWindow* parent, int id, const char* title, int x, int y, int w, int h, bool valueBox);
    void actionTabButtons(qrWindow* parent, int firstId, int normalA, int onA, int normalB, int onB, bool firstOn);
    // Writes the Easy or camera control's state into its Advanced twin; the twin's id.
    int copyIntoTwin(int id, int value);
    // The frames-per-second menu, made with the top bar; its title and
    // current items from the globals.
    void buildFramesPerSecondMenu();
    void showFramesPerSecond();
    // Commands, by group.
    void recordGlobalsUndo();
    double rate();
    void writeTimeField(qrEditField* field, int frame);
    int readTimeField(qrEditField* field);
    void currentFrameChanged(int value);
    void typedCurrentFrame();
    void sceneRangeChanged();
    void scrollTimeRange(int code, int value);
    void scrollRows(int code, int value);
    void relayout(int width);
    void framesPerSecondCommand(int value);
    void motionBlurCommand(int value);
    void shutterCommand(int value);
    void zoomCommand(bool in);
    // Shift fits the whole scene, else the frames the segments cover.
    void fitCommand(bool wholeScene);
    void showPathsCommand();
    // The Easy or Advanced box chosen.
    void detailLevelCommand(bool advanced);
    void framesPerSecondMenuCommand(int value);
    // The object and camera animation menus.
    void presetMenuCommand(qrEvent& event);
    void stepFrame(int id);
    void trackCommand(int value);
    void addPose(int value);
    void addTransition();
    void setStartingPosition();
    void reverseArchDirection();
    void segmentFieldChanged(bool end);
    // Grouping, by item.
    void selectFromStructure(int n);
    // False when a refusal ends the command at once.
    bool addSelectionToGroup(int n);
    void renameGroup(int n);
    bool groupTextBy(int level);
    bool makeGroup(bool hard);
    void changeElements(int id);
    void selectSegmentElements();
    // The label of item n of the current segment's Select or Add/Rename list, without its marker.
    std::string groupLabelName(int n, bool structure);
    void finishGrouping(bool objectTab);
    // After the segment's elements changed: the segments after it inherit, every track is updated.
    void propagateSegment(TimelineLane* lane, AnimTrackSegment* segment, int index);

    DimenTrackManager* manager_;
    qrWindow* routeParent_;
    std::vector<qrWindow*> made_;
    std::map<int, std::vector<qrWindow*>> byId_;
    // The details propose a gap (updateSegmentDetails with a frame in one).
    bool gapShown_ = false;
    bool onceFlag_ = false;
    // The Select, Add To Group and Rename Group submenus of the pose [0] and
    // transition [1] grouping menus.
    qrPopupMenu* groupSubmenus_[2][3] = {};
    qrPopupMenu* motionBlurMenu_ = nullptr;
    qrWindow* shutterControl_ = nullptr;
    qrPopupMenu* fpsMenu_ = nullptr;
    // The rate item the frames-per-second menu shows as current.
    int fpsRateItem_ = 0;
    std::shared_ptr<DimenAnimMenus> menus_;
    std::unique_ptr<DimenAnimPlayback> playback_;
    std::unique_ptr<DimenAnimPosePanel> posePanel_;
    std::unique_ptr<DimenAnimTransitionPanel> transitionPanel_;
    std::unique_ptr<DimenAnimPresetMenus> presets_;

    qrCheckBox* easyCheckBox_ = nullptr;
    qrCheckBox* advancedCheckBox_ = nullptr;
    qrCaption* sceneStartCaption_ = nullptr;
    DimenTrackList* trackList_ = nullptr;
    DimenAnimPane* segmentPane_ = nullptr;
    DimenAnimPane* easyConvertBar_ = nullptr;
    DimenAnimPane* easyPoseBar_ = nullptr;
    DimenAnimPane* easyTransitionBar_ = nullptr;
    DimenAnimPane* convertPane_ = nullptr;
    DimenAnimPane* objectPosePane_ = nullptr;
    DimenAnimPane* poseActionPane_ = nullptr;
    DimenAnimPane* poseVisibilityPane_ = nullptr;
    DimenAnimPane* cameraPosePane_ = nullptr;
    DimenAnimPane* objectTransitionPane_ = nullptr;
    DimenAnimPane* pathActionPane_ = nullptr;
    DimenAnimPane* pathVisibilityPane_ = nullptr;
    DimenAnimPane* cameraTransitionPane_ = nullptr;
};
