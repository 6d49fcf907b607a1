// How far the rounding of a file can have moved the places it keeps: a fact of the file, which
// its reader knows and hands on with the mesh, so that the one judge of a face (Plane.h) can tell
// a sum or a width that is only rounding from one the face really has.
//
//   text numbers    the digits the file wrote: fixed decimals (%.4f, %.6f), significant digits
//                   (%.5g, %.6g), or whole numbers only (exact); DecimalKeeping reads it off
//   floats          a float's own step (3DS, LightWave, Cinema 4D, FACT's float places)
//   exact           numbers this program computes (primitives), whole numbers, or FACT's
//                   doubles and extended reals: nothing but the arithmetic's own rounding
//   unstated        a mesh no reader described: the wider of six significant digits and six
//                   decimals, the keepings most programs write
#pragma once

class PlaceRounding {
public:
    // The mesh's places are not said to be rounded: six significant digits or six decimals.
    PlaceRounding() = default;

    static PlaceRounding Exact() { return PlaceRounding(10, 0, kNoDecimals); }
    static PlaceRounding Floats() { return PlaceRounding(2, 24, kNoDecimals); }
    // Decimal text of `significant` digits (0: not limited) and `decimals` places after the
    // point (kNoDecimals: not limited).
    static PlaceRounding Digits(int significant, int decimals) { return PlaceRounding(10, significant, decimals); }
    static PlaceRounding Unstated() { return PlaceRounding(); }

    static constexpr int kNoDecimals = -100000;

    // How far the keeping can have moved a number of size up to `magnitude`: half the step
    // between the neighbouring numbers it writes there (0 when exact or not a number).
    double step(double magnitude) const;
    bool exact() const { return significant_ == 0 && decimals_ == kNoDecimals; }
    int radix() const { return radix_; }
    int significant() const { return significant_; }
    int decimals() const { return decimals_; }
    bool operator==(const PlaceRounding& other) const
    {
        return radix_ == other.radix_ && significant_ == other.significant_ && decimals_ == other.decimals_;
    }

private:
    PlaceRounding(int radix, int significant, int decimals)
        : radix_(radix), significant_(significant), decimals_(decimals)
    {
    }

    int radix_ = 10;
    int significant_ = 6;
    int decimals_ = 6;
};

// Learns from the numbers of a text file, one by one, how the file keeps them.  A writer keeps
// either a fixed count of decimals (%.4f: every number shows them all) or of significant digits
// (%.5g: trailing zeros dropped, so the longest number shows the count).  The file is read both
// ways, the most decimals and the most significant digits any number shows, and a number's step
// is the wider of the two at its size: for a file of fixed decimals the significant reading is
// never the wider (its longest number has those decimals too), and for one of significant digits
// the fixed reading never is (its smallest number shows the most decimals).  A file whose numbers
// are all whole (no point, no exponent) is exact.
class DecimalKeeping {
public:
    // One number as written (an optional sign, digits with at most one point, an optional
    // exponent); anything else (nan, inf, words) says nothing.
    void see(const char* begin, const char* end);
    void see(const char* text);
    PlaceRounding rounding() const;

    // A writer keeps at least this many significant digits: a file whose longest number shows
    // fewer (0.5, 0.25, 12) was most often typed exactly, and is read as keeping this many.
    static constexpr int kFewestDigits = 4;

private:
    bool fraction_ = false;  // a number with a point or an exponent was seen
    int significant_ = 0;
    int decimals_ = PlaceRounding::kNoDecimals;
};
