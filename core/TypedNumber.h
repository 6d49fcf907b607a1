// Numbers typed into the editor's fields: one reader for whole numbers within a range and for
// finite decimal numbers.  Text that is not a number, numbers outside the range (never wrapped
// into it) and infinite or undefined values are refused.
#pragma once

// A whole number from lowest to highest, with blanks around it; false (and *out untouched) when
// the text is something else or the number lies outside.
bool ReadTypedInteger(const char* text, long lowest, long highest, long* out);
// A finite decimal number (exponents allowed), with blanks around it; false (and *out
// untouched) for anything else, "1e999", "inf" and "nan" included.
bool ReadTypedDecimal(const char* text, double* out);

// As the readers above, but text that holds no number at all reads as 0 (then checked like any
// number); false only for numbers refused.
bool ReadTypedIntegerOrZero(const char* text, long lowest, long highest, long* out);
bool ReadTypedDecimalOrZero(const char* text, double* out);
