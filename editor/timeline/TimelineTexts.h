// The numbers of the interface texts the timeline's code names directly
// (TimelineText answers the text of a number); tables of controls keep
// their numbers with the rest of each control's row.
#pragma once

enum TimelineTextNumber : int {
    kTextEasy = 261,
    kTextAdvanced = 262,
    kTextDetails = 268,
    kTextTime = 269,
    kTextShowTimeCode = 291,
    kTextShowFrames = 292,
    kTextAddObjectPose = 293,
    kTextAddCameraPose = 295,
    kTextSetAsStartingPosition = 296,
    kTextReverseArchDirection = 297,
    kTextStart = 301,
    kTextDuration = 303,
    kTextFramesPerSecond = 310,
    kTextSavePreset = 328,
    kTextRenamePreset = 329,
    kTextDeletePreset = 330,
    kTextTry = 333,
    // The empty title of a slider the chosen distribution does not use.
    kTextUnusedSlider = 348,
    kTextSize = 359,
    kTextLineSpacing = 360,
    kTextNumLines = 361,
    kTextShape = 368,
    kTextRange = 370,
    kTextBend = 371,
    kTextRotateAround = 372,
    kTextCylinderCenter = 373,
    kTextMoveX = 378,
    kTextMoveY = 379,
    kTextMoveZ = 380,
    kTextRate = 402,
    kTextMaximumDistance = 404,
    kTextNoSelectionForLaunchOrder = 444,
    // The empty title of the value slider of an action that takes no value.
    kTextNoActionValue = 476,
    kTextBanking = 479,
};
