// New default scenes, the default lights, and the camera and lens presets.
#pragma once

class SceneX;
class Camera;
class ObjectXStyle;

// The default project scene: the object-set groups, "dflt_cam",
// "profile_cam", "lighting_cam", "defaultMtl", "defaultObjXStyle" (with the
// library's "Bevel, Medium" as its edge profiles when asked) and the seven
// default lights.  A new scene that the caller deletes.
SceneX* NewDefaultScene(const char* name, unsigned char withBevelProfile);
// The library's "Bevel, Medium" made a profile of the scene and given to the style as its
// perimeter and hole profile (the default edge); nothing when the library lacks it.
void GiveDefaultBevel(SceneX* scene, ObjectXStyle* style);
// "Ambient", "Light 1", "Light 2" (mode 1) or all seven (mode 0), with their settings.
void CreateDefaultLights(SceneX* scene, int mode);
// Writes the default settings into the lights that exist, addressed by list
// index (0 "Ambient", 1-6 "Light 1" .. "Light 6"); mode 1 stops after light 2.
void ApplyDefaultLightSettings(SceneX* scene, int mode);
// Presets 0-8; others (and a null camera) do nothing.
void ApplyCameraPreset(Camera* camera, int preset);
// Presets 0-6; others (and a null camera) do nothing.
void ApplyLensPreset(Camera* camera, int preset);
// "#<mm>" sets a perspective lens of that focal length; a number applies that lens preset.
void ApplyLensSetting(Camera* camera, const char* text);

// The thumbnail scenes ("renderBalls", "direction", "oStyleScene"), lit by
// the enabled lights of the source scene when one is given.  Their objects
// are copied from the defaults library (left out when it lacks them).  Each is a
// new scene that the caller deletes.
SceneX* NewBallPreviewScene(const char* name, SceneX* lightSource);
SceneX* NewDirectionPreviewScene(const char* name, SceneX* lightSource);
SceneX* NewStylePreviewScene(const char* name, SceneX* lightSource);
void CreateDirectionPreviewLights(SceneX* scene);
