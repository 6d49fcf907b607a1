// How far the rounding of a file can have moved the places it keeps: a fact of the file, which
// its reader knows and hands on with each face, so that the one judge of a face (Plane.h) can
// tell a sum or a width that is only rounding from one the face really has.
//
//   text numbers    the digits the file wrote: fixed decimals (%.4f, %.6f) or significant digits
//                   (%.5g, %.6g), read off by DecimalKeeping; never finer than a float's step,
//                   since most programs hold their places as floats and print them with more
//                   digits than a float keeps (%f far off, %.9g, the 17 digits of a float's
//                   double), unless a number of the object lies farther from every float than
//                   its own digits allow: then its places were held finer (doubles at survey
//                   coordinates) and keep their digits' own step
//   whole numbers   text whose values all came out whole, however written (12, 12.000):
//                   possibly half a unit off their plane (%.5g far off gives whole numbers); a
//                   face of them draws whenever it has any width (a terrain's grid)
//   floats          a float's own step (3DS, LightWave, Cinema 4D, FACT's float places)
//   exact           numbers this program computes (primitives), or FACT's doubles and extended
//                   reals: nothing but the arithmetic's own rounding
//   unstated        a mesh no reader described: the wider of six significant digits and six
//                   decimals, the keepings most programs write
#pragma once

class PlaceRounding {
public:
    // The mesh's places are not said to be rounded: six significant digits or six decimals.
    PlaceRounding() = default;

    static PlaceRounding Exact() { return PlaceRounding(10, 0, kNoDecimals, Text::No); }
    static PlaceRounding Floats() { return PlaceRounding(2, kFloatDigits, kNoDecimals, Text::No); }
    // Decimal text of `significant` digits (0: not limited) and `decimals` places after the
    // point (kNoDecimals: not limited), never finer than a float's step unless
    // `finerThanFloats` (a number was seen that no float prints as).
    static PlaceRounding Digits(int significant, int decimals, bool finerThanFloats = false)
    {
        return PlaceRounding(10, significant, decimals, Text::Digits, finerThanFloats);
    }
    // Text whose places all came out whole.
    static PlaceRounding WholeNumbers(bool finerThanFloats = false)
    {
        return PlaceRounding(10, 0, 0, Text::Whole, finerThanFloats);
    }
    static PlaceRounding Unstated() { return PlaceRounding(); }

    static constexpr int kNoDecimals = -100000;

    // How far the keeping can have moved a number of size up to `magnitude`: half the step
    // between the neighbouring numbers it writes there (0 when exact or not a number).  For
    // whole numbers, half a unit (or a float's step, where that is wider).
    double step(double magnitude) const;
    // How wide a face must be, across the line its corners run along, before it can be more
    // than that keeping's rounding: the step, except for whole numbers, which are taken as
    // they are (a face of them draws whenever it has width).
    double widthStep(double magnitude) const;
    bool exact() const { return significant_ == 0 && decimals_ == kNoDecimals && text_ == Text::No; }
    bool wholeNumbers() const { return text_ == Text::Whole; }
    int radix() const { return radix_; }
    int significant() const { return significant_; }
    int decimals() const { return decimals_; }
    bool operator==(const PlaceRounding& other) const
    {
        return radix_ == other.radix_ && significant_ == other.significant_ && decimals_ == other.decimals_ &&
               text_ == other.text_ && finerThanFloats_ == other.finerThanFloats_;
    }

    // The binary digits of a float.
    static constexpr int kFloatDigits = 24;

private:
    // What text a keeping was read from: none (floats, exact, unstated), digits, or whole numbers.
    enum class Text : unsigned char { No, Digits, Whole };

    PlaceRounding(int radix, int significant, int decimals, Text text, bool finerThanFloats = false)
        : radix_(radix),
          significant_(significant),
          decimals_(decimals),
          text_(text),
          finerThanFloats_(finerThanFloats)
    {
    }

    int radix_ = 10;
    int significant_ = 6;
    int decimals_ = 6;
    Text text_ = Text::No;
    bool finerThanFloats_ = false;
};

// Learns from the numbers of a text file, one by one, how the file keeps them.  A writer keeps
// either a fixed count of decimals (%.4f: every number shows them all) or of significant digits
// (%.5g: trailing zeros dropped, so the longest number shows the count).  The file is read both
// ways, the most decimals and the most significant digits any number shows, and a number's step
// is the wider of the two at its size: for a file of fixed decimals the significant reading is
// never the wider (its longest number has those decimals too), and for one of significant digits
// the fixed reading never is (its smallest number shows the most decimals).  Numbers whose
// values are all whole, however they are written (12, 12.000, 1.2e+01), give
// PlaceRounding::WholeNumbers: a writer of doubles prints whole places with its decimals.
//
// The values tell what the digits cannot: a number farther from every float than half a unit of
// its own last digit (5123456.4, a tenth from the nearest float) was held finer than a float,
// while one printed from a float, with any number of digits, lies within that of it.  Keepings
// whose numbers all lie on floats are floored at a float's step; those with one that does not
// keep their digits' own step.
//
// A reader learns the keeping of each object from the places that object's faces use, so that
// neither a place no face uses nor another object's places make its places finer than their own
// digits show (one number written with 17 digits in a file of four decimals).
class DecimalKeeping {
public:
    // One number as written (an optional sign, digits with at most one point, an optional
    // exponent); anything else (nan, inf, words) says nothing.
    void see(const char* begin, const char* end);
    void see(const char* text);
    // What the numbers `other` saw tell, as if they were seen here too.
    void take(const DecimalKeeping& other);
    PlaceRounding rounding() const;

    // A writer keeps at least this many significant digits: a file whose longest number shows
    // fewer (0.5, 0.25, 12) was most often typed exactly, and is read as keeping this many.
    static constexpr int kFewestDigits = 4;

private:
    bool fraction_ = false;         // a number whose value has a fraction was seen
    bool finerThanFloats_ = false;  // a number no float is printed as was seen
    int significant_ = 0;
    int decimals_ = PlaceRounding::kNoDecimals;
};
