// Track presets (a camera, the animation globals and a track's segments,
// references by index) merged into a lane, and the pose, pose action,
// transition and path action presets copied into the selected segment.
#include "animation/DimenTrackPresets.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/AnimPathAction.h"
#include "animation/AnimPose.h"
#include "animation/AnimPoseSettings.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackPreset.h"
#include "animation/AnimKeywords.h"
#include "materials/Camera.h"
#include "platform/win/special_folders.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneFileStream.h"
#include "toolkit/Alerts.h"

namespace {

// The interface texts naming the segment presets' folders, by kind: pose,
// pose action, transition, path action.
const int kPresetFolderTexts[4] = {337, 384, 432, 463};
const char* const kPresetFolderNames[4] = {"Pose Presets", "Pose Action Presets", "Transition Presets",
                                           "Path Action Presets"};

// Writes "end <tag>" and a blank line straight to the output.
void WriteEndLine(SceneStream& stream, const char* tag)
{
    char text[64];
    // A tag of up to 57 characters fits: "end " takes 4, the two line breaks 2 and the closing
    // zero 1, which makes 64. The returned length leaves out the closing zero, so none reaches the
    // file.
    const int n = std::snprintf(text, sizeof text, "end %s\n\n", tag);
    stream.writeBytes(text, n);
}

const char* const kIncompletePreset = "The preset file ends before its last block.";

// Follows the commands until the stack is back at depth, showing every scene
// error message; kSceneOk, or the failing result.
int FollowCommands(SceneFileStream& stream, int depth)
{
    // The error text is shared state, so a message left over from earlier work is dropped before
    // the loop tests it.
    SetSceneError("");
    while (stream.depth() > depth && stream.hasInput()) {
        const int r = stream.processNextCommand();
        // The text is tested apart from the result: a command may leave a message and still return
        // kSceneOk, and reading then goes on after the message is shown. Clearing it keeps the
        // next pass from showing it again.
        if (SceneErrorText()[0]) {
            ShowMessage(SceneErrorText());
            SetSceneError("");
        }
        // kSceneEnd is no failure by itself. Whether the file was complete is decided by the depth
        // test below the loop.
        if (r == kSceneEnd)
            break;
        if (r != kSceneOk)
            return r;
    }
    // A file that ends inside a block is incomplete: none of it is used.
    if (stream.depth() > depth) {
        ShowMessage(kIncompletePreset);
        return kSceneBad;
    }
    return kSceneOk;
}

// The settings of a transition (shape, launches, smoothing, action, fade,
// auto-smoothing, description and launch order), not its elements.
void CopyTransitionSettings(AnimTransition* to, AnimTransition* from)
{
    to->setPath(from->path());
    to->setSequence(from->sequence());
    to->setSmoothing(from->smoothing());
    to->setAction(from->action());
    to->setVis(from->visibility());
    to->setDoAutoSmooth(from->doAutoSmooth());
    to->setDescription(from->description());
    // launchOrder() gives a reference into the target, so this assignment replaces the stored
    // order itself.
    to->launchOrder() = from->launchOrder();
}

}  // namespace

// Used for folder names as well as preset names, so neither part can lead out of its place in the
// path. "Walk" passes; "a/b", "a\b", "C:x", ".." and a null name do not.
bool DimenTrackPresets::isPresetName(const char* name)
{
    if (!name || !name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            return false;
    return true;
}

std::string DimenTrackPresets::presetFile(const char* folder, const char* name)
{
    // An empty string is the one sign of refusal. The callers test path.empty() before they open,
    // rename or remove a file.
    if (!isPresetName(name) || !isPresetName(folder))
        return std::string();
    return manager_.services()->presetPath(folder, name);
}

// Finds the folder by building the path of a made-up preset "_" and cutting it at the last slash,
// so listing uses the same path rule as loading and saving. No file "_" needs to exist.
void DimenTrackPresets::listPresets(const char* category, std::vector<std::string>* out)
{
    out->clear();
    // The category's folder is the one every preset file of it lies in.
    const std::string probe = presetFile(category, "_");
    const std::size_t slash = probe.find_last_of('/');
    // A refused category gives an empty probe, which has no slash; the list then stays empty.
    if (slash == std::string::npos)
        return;
    std::vector<dmxwin::FolderEntry> entries;
    if (!dmxwin::ListFolder(probe.substr(0, slash).c_str(), &entries))
        return;
    // The names are passed on in the order ListFolder delivers them. Folders and names with a
    // leading dot are left out.
    for (const dmxwin::FolderEntry& e : entries)
        if (e.kind == dmxwin::FolderEntry::File && !e.name.empty() && e.name[0] != '.')
            out->push_back(e.name);
}

// ---- Track presets -------------------------------------------------------------------------

int DimenTrackPresets::saveTrackPreset(const char* name, const char* folder, TimelineLane* lane, bool allSegments)
{
    SceneX* s = manager_.scene();
    AnimTrack* t = lane ? lane->track() : nullptr;
    const std::string path = presetFile(folder, name);
    Camera* camera = s && s->cameraCount() > 0 ? static_cast<Camera*>(s->camera(0)) : nullptr;
    // Everything that can refuse the save is checked before the output is opened.
    if (!t || !camera || path.empty())
        return -1;
    SceneFileStream stream(camera, true);
    if (stream.openWholeOutput(path.c_str()) != 0)
        return -1;
    stream.formatLine("animVersion \"%d.%d\"", 4, 0);
    stream.writeLine();
    // Stays an empty text when there is no active camera; the lensType line is written even so,
    // because the reader demands the keyword.
    char lens[kLensTypeCapacity] = {0};
    if (Camera* active = manager_.services()->activeCamera())
        active->lensType(lens);
    SceneRecord::writeQuotedLine(&stream, "lensType", lens);
    camera->write(&stream);
    WriteEndLine(stream, camera->typeTag());
    AnimGlobals* g = s->getAnimGlobals();
    g->write(&stream);
    WriteEndLine(stream, g->typeTag());
    // The track's own block is put together here from its name and the chosen segments, instead of
    // by a write call on the track, so that unselected segments can be left out.
    SceneRecord::writeQuotedLine(&stream, "name", t->name());
    for (int k = 0; k < lane->controlCount(); ++k) {
        TimelineSegmentControl* c = lane->segmentControl(k);
        // Controls without a segment are skipped. The rest are written in lane order, which
        // becomes the segment order of the preset.
        if (c->segment() && (allSegments || c->isSelected()))
            c->segment()->writeBlock(&stream);
    }
    WriteEndLine(stream, t->typeTag());
    // The result of the commit is the result of the save, so a failure at this last step reaches
    // the caller.
    return stream.commitOutput();
}

int DimenTrackPresets::loadTrackPreset(const char* name, const char* folder, TimelineLane* lane, double factor,
                                       bool takeOffline)
{
    // The preset lives on the stack for the length of this call. The merge makes new segments in
    // the lane's track and copies settings into them, so it must be finished before the preset
    // goes away.
    TrackPreset preset;
    const int r = readTrackPreset(name, folder, &preset);
    if (r == 0)
        applyTrackPreset(preset, lane, factor, takeOffline);
    return r;
}

int DimenTrackPresets::readTrackPreset(const char* name, const char* folder, TrackPreset* out)
{
    SceneX* s = manager_.scene();
    const std::string path = presetFile(folder, name);
    if (!s || !out || path.empty())
        return -1;
    Camera* sceneCamera = s->cameraCount() > 0 ? static_cast<Camera*>(s->camera(0)) : nullptr;
    SceneFileStream stream(out->camera(), true);
    if (stream.openInput(path.c_str()) != 0)
        return -1;
    // Taken before the three pushes: the blocks have all been closed once the stack is back at
    // this depth.
    const int depth = stream.depth();
    // Pushed in reverse of the file order. The camera ends on top and takes the first block; its
    // "end" line uncovers the globals, and theirs uncovers the track.
    stream.pushCommandStack(out->track());
    stream.pushCommandStack(out->globals());
    stream.pushCommandStack(out->camera());
    char token[16] = {0};
    // The header is read by hand, before any command is followed. Each step runs only if the one
    // before it succeeded. The two keywords decide; their values are merely read past, which
    // leaves the stream at the camera block.
    bool header = stream.readToken(token, sizeof token) == kSceneOk && std::strcmp(token, "animVersion") == 0;
    char value[256] = {0};
    header = header && stream.readToken(value, sizeof value) == kSceneOk;
    header = header && stream.readToken(token, sizeof token) == kSceneOk && std::strcmp(token, "lensType") == 0;
    header = header && stream.readToken(value, sizeof value) == kSceneOk;
    if (!header) {
        const char* text = manager_.services()->uiString(kIncompatibleAnimationText);
        // Falls back to the built-in text when the interface has none for this number.
        ShowMessage(text && text[0] ? text : IncompatibleAnimationText());
        manager_.services()->saveCameraState(sceneCamera);
        return -1;
    }
    const int r = FollowCommands(stream, depth);
    if (r != kSceneOk) {
        manager_.services()->saveCameraState(sceneCamera);
        return r;
    }
    return 0;
}

void DimenTrackPresets::applyTrackPreset(TrackPreset& preset, TimelineLane* lane, double factor, bool takeOffline)
{
    SceneX* s = manager_.scene();
    if (!s)
        return;
    // A scene without a camera skips this step and still gets the segments merged.
    if (s->cameraCount() > 0)
        static_cast<Camera*>(s->camera(0))->copySettingsWithLensType(preset.camera());
    if (lane)
        mergeLoadedTrack(preset.track(), lane, factor);
    manager_.services()->fitCamerasToFrame();
    manager_.invalidateTracks(nullptr);
    if (takeOffline)
        manager_.services()->takeCameraOffline();
}

// Makes a new segment in the lane's track for each loaded one, then fills it from the source. A
// segment that finds no place is skipped with a message, and the others go on.
void DimenTrackPresets::mergeLoadedTrack(AnimTrack* loaded, TimelineLane* lane, double factor)
{
    SceneX* s = manager_.scene();
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!s || !t || !loaded)
        return;
    const int current = manager_.currentFrame();
    SceneItemList trackObjects(0, 10);
    t->associatedObjects(&trackObjects);
    for (int i = 0; i < loaded->segmentCount(); ++i) {
        AnimTrackSegment* source = loaded->segment(i);
        SceneItemList targets(0, 10);
        source->resolveIndexedObjects(&targets, trackObjects);
        for (int k = targets.count(); k < trackObjects.count(); ++k)
            targets.append(trackObjects.item(k));
        // Frames are scaled by their distance from the current frame, which itself stays put. With
        // current 100 and factor 0.5, a segment from 120 to 160 lands on 110 to 130, and one
        // starting at 80 starts at 90.
        int start = TruncToInt(current + (source->frameStart() - static_cast<double>(current)) * factor);
        int end = TruncToInt(current + (source->frameEnd() - static_cast<double>(current)) * factor);
        // A start inside an existing segment moves to the frame after it: if 105 to 115 is taken,
        // a start of 110 becomes 116. The comparison with 2147483647 keeps the + 1 from
        // overflowing an int.
        if (AnimTrackSegment* occupied = t->segmentAtFrame(start, nullptr))
            start = occupied->frameEnd() < 2147483647 ? occupied->frameEnd() + 1 : occupied->frameEnd();
        // Moving the start can carry it past the end; the segment then shrinks to one frame.
        if (end < start)
            end = start;
        const int r = source->segmentType() == 0 ? manager_.insertPose(lane, start, end, -1, true)
                                                 : manager_.insertTransition(lane, start, end, true);
        int index = -1;
        // The insertion returns a result code, not the segment, so the new one is looked up by its
        // start frame. Start and type are compared as well, because the lookup could find a
        // segment that was there before.
        AnimTrackSegment* made = r == 0 ? t->segmentAtFrame(start, &index) : nullptr;
        if (!made || made->frameStart() != start || made->segmentType() != source->segmentType()) {
            ShowMessage("Some segments were skipped due to lack of space after scaling.");
            continue;
        }
        if (made->segmentType() == 0)
            static_cast<AnimPose*>(made)->copySettingsFrom(static_cast<AnimPose*>(source));
        else
            CopyTransitionSettings(static_cast<AnimTransition*>(made), static_cast<AnimTransition*>(source));
        made->copyElementSettingsFrom(source);
        AnimGroupList& groups = source->groups();
        for (int g = 0; g < groups.count(); ++g) {
            SceneItemList members(0, 10);
            // Group members are stored as indexes and are looked up in the present scene. A group
            // with no member found there is not made.
            groups.item(g)->membersByIndex(s, &members);
            if (members.count() > 0)
                made->groupSelection(s, groups.item(g)->groupRef().name(), members, groups.item(g)->groupType());
        }
        // Set last, after settings, elements and groups are in place, so a recompute starts from
        // the complete segment.
        made->setNeedsRecompute(true);
    }
    manager_.refreshSegmentControls(nullptr, false, false, true);
    lane->layoutControls();
}

// ---- Segment presets -----------------------------------------------------------------------

int DimenTrackPresets::readPresetRecords(const std::string& path, SceneRecord* const* records, int count)
{
    // The count is checked before records[0] is used to set up the stream.
    if (path.empty() || count < 1)
        return -1;
    SceneFileStream stream(records[0], false);
    if (stream.openInput(path.c_str()) != 0)
        return -1;
    const int depth = stream.depth();
    // The last record ends on top of the stack and takes the first block, so the array runs
    // opposite to the file order.
    for (int i = 0; i < count; ++i)
        stream.pushCommandStack(records[i]);
    return FollowCommands(stream, depth);
}

int DimenTrackPresets::writePresetRecords(const std::string& path, SceneRecord* const* records, int count)
{
    if (path.empty() || count < 1)
        return -1;
    SceneFileStream stream(records[0], false);
    if (stream.openWholeOutput(path.c_str()) != 0)
        return -1;
    // Blocks go out in array order, so a preset with two records needs the reverse array when it
    // is read.
    for (int i = 0; i < count; ++i) {
        records[i]->write(&stream);
        WriteEndLine(stream, records[i]->typeTag());
    }
    return stream.commitOutput();
}

// Looks at the first selected segment alone: with a transition selected ahead of a pose, asking
// for a pose gives null. The index is stored in either case, as -1 without a lane.
AnimTrackSegment* DimenTrackPresets::selectedSegmentOfType(TimelineLane* lane, int type, int* index)
{
    const int k = lane ? lane->firstSelectedIndex() : -1;
    TimelineSegmentControl* c = manager_.segmentControlAt(lane, k);
    AnimTrackSegment* seg = c ? c->segment() : nullptr;
    if (index)
        *index = k;
    return seg && seg->segmentType() == type ? seg : nullptr;
}

int DimenTrackPresets::loadSegmentPreset(TimelineLane* lane, const char* name, int kind)
{
    if (!lane)
        return 0;
    // kind indexes both folder tables directly, so it must lie between 0 and 3.
    const char* folder = manager_.services()->uiString(kPresetFolderTexts[kind]);
    const std::string path = presetFile(folder && folder[0] ? folder : kPresetFolderNames[kind], name);
    if (path.empty())
        return -1;
    // The records are read into locals and copied over after the whole file was followed, so a
    // failed read leaves the segment as it was.
    AnimPoseSettings settings;
    AnimPathAction action;
    AnimSequenceParams sequence;
    AnimPath shape;
    SceneRecord* pose[1] = {&settings};
    SceneRecord* act[1] = {&action};
    // The sequence is last and therefore on top, matching saveSegmentPreset, which writes the
    // sequence first and the path second.
    SceneRecord* transition[2] = {&shape, &sequence};
    const int r = kind == 0   ? readPresetRecords(path, pose, 1)
                  : kind == 2 ? readPresetRecords(path, transition, 2)
                              : readPresetRecords(path, act, 1);
    if (r != kSceneOk)
        return r;
    int index = -1;
    // Kinds 0 and 1 belong to poses (segment type 0), kinds 2 and 3 to transitions (type 1). The
    // casts in the switch rely on this match.
    AnimTrackSegment* seg = selectedSegmentOfType(lane, kind < 2 ? 0 : 1, &index);
    if (!seg)
        return 0;
    switch (kind) {
    case 0: static_cast<AnimPose*>(seg)->setSettings(settings); break;
    case 1: static_cast<AnimPose*>(seg)->setAction(action); break;
    case 2:
        static_cast<AnimTransition*>(seg)->setSequence(sequence);
        static_cast<AnimTransition*>(seg)->setPath(shape);
        break;
    default: static_cast<AnimTransition*>(seg)->setAction(action); break;
    }
    // The segment is marked before the manager is told of the change and the current frame is
    // visited again, so both find the mark set.
    seg->setNeedsRecompute(true);
    manager_.segmentChanged(lane, index);
    manager_.gotoFrame(manager_.currentFrame());
    return 0;
}

int DimenTrackPresets::saveSegmentPreset(TimelineLane* lane, const char* name, int kind)
{
    // The segment is looked up before the path is built; without a fitting one no file is touched.
    AnimTrackSegment* seg = selectedSegmentOfType(lane, kind < 2 ? 0 : 1, nullptr);
    if (!seg)
        return -1;
    const char* folder = manager_.services()->uiString(kPresetFolderTexts[kind]);
    const std::string path = presetFile(folder && folder[0] ? folder : kPresetFolderNames[kind], name);
    switch (kind) {
    case 0: {
        SceneRecord* records[1] = {&static_cast<AnimPose*>(seg)->settings()};
        return writePresetRecords(path, records, 1);
    }
    case 1: {
        SceneRecord* records[1] = {&static_cast<AnimPose*>(seg)->action()};
        return writePresetRecords(path, records, 1);
    }
    case 2: {
        AnimTransition* t = static_cast<AnimTransition*>(seg);
        // File order, sequence first. loadSegmentPreset lists the same two the other way round.
        SceneRecord* records[2] = {&t->sequence(), &t->path()};
        return writePresetRecords(path, records, 2);
    }
    default: {
        SceneRecord* records[1] = {&static_cast<AnimTransition*>(seg)->action()};
        return writePresetRecords(path, records, 1);
    }
    }
}

int DimenTrackPresets::renamePreset(const char* folder, const char* oldName, const char* newName)
{
    // Both names are resolved in the same folder, so a preset can be renamed but not moved to
    // another category.
    const std::string from = presetFile(folder, oldName), to = presetFile(folder, newName);
    if (from.empty() || to.empty())
        return -1;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int DimenTrackPresets::deletePreset(const char* folder, const char* name, bool)
{
    const std::string path = presetFile(folder, name);
    if (path.empty())
        return -1;
    // A file that does not exist makes remove fail, which is reported as -1 as well.
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}
