// NumberText: numbers to and from the text of keyword files, fast for the
// common forms and exactly as the C library's "%f" and "%lf" for all.
#pragma once

// Writes v as printf's "%f" writes it (six decimals, the exact binary value
// rounded half to even, "-" for every negative value including -0) into out,
// which holds capacity bytes, and answers the length.  Bytes after the text's
// NUL, within the capacity, may be overwritten.  Values of magnitude
// 1e12 and above, infinities and NaN go through snprintf.
int FormatFixed6(double v, char* out, int capacity);

// Reads a number from the start of the text as sscanf's "%lf" does: true and
// the value, or false when no number begins the text.  A plain decimal
// ("-12.345", at most 19 digits, below 2^53 without its point) is converted
// directly (one correctly rounded division); every other text goes through
// the C library.
bool ParseDouble(const char* text, double* value);
// The same for the text's first length characters, which need not be
// followed by a NUL: as ParseDouble reads a copy of them.
bool ParseDouble(const char* text, int length, double* value);
