// The track manager's host-camera samples.
#include "host/DimenTrackManager.h"

#include "core/Transform.h"
#include "materials/Camera.h"

// Appends the camera's present field of view and a copy of its matrix as one sample; a null camera
// adds nothing.
void DimenTrackManager::addHostCameraSample(Camera* camera)
{
    if (!camera)
        return;
    samples_.push_back(Sample{camera->fieldOfView(), camera->transform().matrix()});
}

DimenTrackManager& TrackManager()
{
    static DimenTrackManager manager;
    return manager;
}
