// Conversions between 8-bit channel values and unit (0 to 1) values, shared by
// the image code.
#pragma once

// One 8-bit level as a unit value.
constexpr float kByteToUnit = 0.00392157f;

// A level truncated into 0 .. 255; anything not above 0 (NaN too) gives 0.
inline unsigned char ClampToByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<unsigned char>(static_cast<int>(v));
}

// A unit value as an 8-bit level: scaled by 256, then clamped.
inline unsigned char UnitToByte(float c)
{
    return ClampToByte(static_cast<double>(c * 256.0f));
}
