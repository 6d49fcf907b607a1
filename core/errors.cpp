/*
 * Holds the fixed messages of the exception types and the throwing point for failed allocations.
 */
#include "core/errors.h"

const char* OutOfMemoryError::what() const noexcept
{
    return "bad allocation";
}

void ThrowOutOfMemory()
{
    throw OutOfMemoryError();
}

ArrayRangeError::ArrayRangeError(int index)
    : std::out_of_range("qrqrArray Subscript Range Exception"), index_(index)
{
}
