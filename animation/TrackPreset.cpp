/*
 * Constructs the scene before the camera and track that take its address, an order set by the
 * header's member declarations.
 */
#include "animation/TrackPreset.h"

#include "animation/AnimTrack.h"
#include "materials/Camera.h"
#include "scene/AnimGlobals.h"

TrackPreset::TrackPreset()
    : scene_("## Track Preset ##"),
      camera_(new CameraX(&scene_, "CameraX")),
      track_(new AnimTrack(&scene_, "track", AnimTrack::ObjectTrack))
{
}

TrackPreset::~TrackPreset()
{
}

AnimGlobals* TrackPreset::globals()
{
    return scene_.getAnimGlobals();
}
