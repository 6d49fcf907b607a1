// The presets of a track manager: track presets read into a lane and
// written from one, the segment presets (pose, pose action, transition, path
// action) copied into and out of a lane's selected segment, and the preset
// folders' names, renames and removals.  A preset name names a file inside
// its folder.  The manager owns one and forwards its preset operations to it.
#pragma once

#include <string>
#include <vector>

class AnimTrack;
class AnimTrackSegment;
class DimenTrackManager;
class SceneRecord;
class TimelineLane;
class TrackPreset;

class DimenTrackPresets {
public:
    // The kinds of segment preset, each with its own folder.
    enum SegmentPresetKind {
        kPosePreset = 0,
        kPoseActionPreset = 1,
        kTransitionPreset = 2,
        kPathActionPreset = 3
    };

    explicit DimenTrackPresets(DimenTrackManager& manager) : manager_(manager) {}
    DimenTrackPresets(const DimenTrackPresets&) = delete;
    DimenTrackPresets& operator=(const DimenTrackPresets&) = delete;

    // Not empty, no path separator, not "." or "..".
    static bool isPresetName(const char* name);

    // The lane's track with all its segments, or the selected ones, as a
    // track preset file.  0; -1 when the name is refused or the file cannot
    // be written (nothing is written then).
    int saveTrackPreset(const char* name, const char* folder, TimelineLane* lane, bool allSegments);
    // Reads a track preset and merges it into the lane at the current frame,
    // frames scaled by factor around it; with takeOffline the camera goes
    // offline after.  0; -1 when the name or the file is refused or it is no
    // track preset (text 257 shown), else the stream's failing result, the
    // scene unchanged.
    int loadTrackPreset(const char* name, const char* folder, TimelineLane* lane, double factor, bool takeOffline);
    // The two halves of loading: the whole file read and checked into out
    // (the scene is not touched), then the read preset's camera settings
    // taken over and its segments merged into the lane (nothing merged
    // without one), the tracks brought up to date.
    int readTrackPreset(const char* name, const char* folder, TrackPreset* out);
    void applyTrackPreset(TrackPreset& preset, TimelineLane* lane, double factor, bool takeOffline);
    // The loaded track's segments into the lane's track from the current frame.
    void mergeLoadedTrack(AnimTrack* loaded, TimelineLane* lane, double factor);

    // The record(s) of a preset of the kind into the lane's first selected
    // segment when it is of the kind's segment type (a pose, or a
    // transition).  0, also when the selection is of the other type; -1 when
    // the name is refused or the file cannot be opened; else the stream's
    // failing result.
    int loadSegmentPreset(TimelineLane* lane, const char* name, int kind);
    // The lane's first selected segment's record(s) as a preset of the kind.
    // 0; -1 when there is no segment of the kind's type, the name is refused
    // or the file cannot be written.
    int saveSegmentPreset(TimelineLane* lane, const char* name, int kind);

    // 0; -1 when a name is refused or the file cannot be renamed (removed).
    int renamePreset(const char* folder, const char* oldName, const char* newName);
    int deletePreset(const char* folder, const char* name, bool);
    // The names of the category's presets: the regular files of its folder
    // in byte order, names starting with "." left out; none when the folder
    // is missing or the category is refused.
    void listPresets(const char* category, std::vector<std::string>* out);

private:
    // The preset file of a name in a folder ("" when refused).
    std::string presetFile(const char* folder, const char* name);
    // Reads the records (the last on top) from the file; 0, -1 or the stream's failing result.
    int readPresetRecords(const std::string& path, SceneRecord* const* records, int count);
    int writePresetRecords(const std::string& path, SceneRecord* const* records, int count);
    // The lane's first selected segment when it is of the type (0 pose, 1 transition).
    AnimTrackSegment* selectedSegmentOfType(TimelineLane* lane, int type, int* index);

    DimenTrackManager& manager_;
};
