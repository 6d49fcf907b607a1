// Failures that travel through the program as exceptions.
//
// General failures are thrown as an eBaseError value, numbered program errors
// as an eDimenError value (any int converts with a cast: eDimenError(208)).
// A failed allocation goes through ThrowOutOfMemory, and a failed range check
// of qrqrArray<T>::at throws ArrayRangeError after its console report.  The
// host-call guard and the editor's guard catch all of them.
#pragma once

#include <new>
#include <stdexcept>

// General failures.  The images throw eBaseErrorUnsupportedPixels for a pixel
// description they cannot hold.
enum eBaseError : int {
    eBaseErrorGeneral = 1,
    eBaseErrorUnsupportedPixels = 101
};

// Numbered program errors; the number is shown to the user.
enum eDimenError : int {
    eDimenErrorNotAGroup = 208  // an object-set name names an item that is not a group
};

// The standard allocation failure, reporting "bad allocation".
class OutOfMemoryError : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// Throws OutOfMemoryError (a std::bad_alloc whose what() is "bad allocation").
[[noreturn]] void ThrowOutOfMemory();

// Thrown by qrqrArray<T>::at for an index outside 0 .. count - 1, after the two
// console lines.  The array is left untouched.
class ArrayRangeError : public std::out_of_range {
public:
    explicit ArrayRangeError(int index);
    int index() const noexcept { return index_; }

private:
    int index_;
};
