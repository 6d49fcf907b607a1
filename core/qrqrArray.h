// qrqrArray<T>: the growable array that every list of the program is made of,
// and the program-wide memory accounting its storage is reported to.
//
// The array owns its storage and its elements.  For element classes every slot
// of the capacity is constructed when the storage is made and destroyed when
// it is released, so slots at and above count() always hold valid objects
// (default-constructed ones, or old values cut off by a smaller count).
// Elements move between storages by assignment, never as raw bytes.
//
// Growth: setCount(n) above the capacity doubles the step first when the array
// already has storage, then reserves (n / step + 1) * step slots; every
// reallocation resets the step to capacity / 4 when the capacity is at least
// 40, else to 10.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

#include "core/errors.h"

// ---------------------------------------------------------------------------
// Memory accounting (program-wide, one thread).

// Reports a block of `bytes` bytes that was just allocated (after the null test).
void MemoryLogAlloc(const void* block, int bytes);
// Reports a block of `bytes` bytes that was just released.
void MemoryLogFree(const void* block, int bytes);
// Hooks called when an array takes or gives back storage; they record nothing.
void MemoryLogAddArray(const void* array);
void MemoryLogRemoveArray(const void* array);
// Shows the accounting report in a message box titled "Memory Log".
void ShowMemoryLog();
// Sets the five counters to zero and empties the array table.
void ResetMemoryLog();

// The five counters, as 32-bit values that wrap around.
struct MemoryLogCounters {
    int grossBytes;
    int freedBytes;
    int liveBlocks;
    int peakBytes;
    int peakBlocks;
};
MemoryLogCounters GetMemoryLogCounters();

// Block routines of 4-byte cells, with the accounting.  AllocIntBuffer throws
// through ThrowOutOfMemory when the block cannot be made.
int* AllocIntBuffer(int n);
void FreeIntBuffer(void* block, int n);

// Comparator of two element addresses: negative, zero or positive.
typedef int (*qrqrCompareFunc)(const void*, const void*);

namespace qrqr_detail {

// Storage blocks with the accounting; AllocBlock throws through ThrowOutOfMemory.
void* AllocBlock(int n, std::size_t elementSize, std::size_t alignment);
void FreeBlock(void* block, int n, std::size_t elementSize, std::size_t alignment);

// Writes the two range lines to standard output and throws ArrayRangeError.
[[noreturn]] void ReportRangeError(int index);

// State of sortIndices, kept program-wide for the duration of one sort.
struct SortIndexState {
    const unsigned char* base;
    std::size_t elementSize;
    qrqrCompareFunc compare;
};
extern SortIndexState sortIndexState;
// Compares the elements that two int slots name, through sortIndexState.
int CompareIndexedElements(const void* a, const void* b);

template <class T>
inline void AssignSwap(T& a, T& b)
{
    T t(a);
    a = b;
    b = t;
}

// Insertion sort of a[lo .. hi]; never leaves that range.
template <class T, class Compare>
void InsertionSort(T* a, int lo, int hi, Compare compare)
{
    for (int i = lo + 1; i <= hi; ++i) {
        T value(a[i]);
        int j = i - 1;
        while (j >= lo && compare(&a[j], &value) > 0) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = value;
    }
}

template <class T, class Compare>
void SiftDown(T* a, int root, int n, Compare compare)
{
    for (;;) {
        int child = 2 * root + 1;
        if (child >= n)
            return;
        if (child + 1 < n && compare(&a[child], &a[child + 1]) < 0)
            ++child;
        if (compare(&a[root], &a[child]) >= 0)
            return;
        AssignSwap(a[root], a[child]);
        root = child;
    }
}

template <class T, class Compare>
void HeapSort(T* a, int n, Compare compare)
{
    for (int i = n / 2 - 1; i >= 0; --i)
        SiftDown(a, i, n, compare);
    for (int end = n - 1; end > 0; --end) {
        AssignSwap(a[0], a[end]);
        SiftDown(a, 0, end, compare);
    }
}

// Quicksort of a[lo .. hi] that stays inside that range and ends even when the
// comparator is inconsistent (it falls back to a heap sort past a depth limit).
template <class T, class Compare>
void QuickSort(T* a, int lo, int hi, int depth, Compare compare)
{
    while (hi - lo > 16) {
        if (depth-- <= 0) {
            HeapSort(a + lo, hi - lo + 1, compare);
            return;
        }
        T pivot(a[lo + (hi - lo) / 2]);
        int i = lo;
        int j = hi;
        while (i <= j) {
            while (i <= hi && compare(&a[i], &pivot) < 0)
                ++i;
            while (j >= lo && compare(&a[j], &pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    AssignSwap(a[i], a[j]);
                ++i;
                --j;
            }
        }
        // Sort the smaller side by recursion, the larger one in this loop.
        if (j - lo < hi - i) {
            if (lo < j)
                QuickSort(a, lo, j, depth, compare);
            lo = i;
        } else {
            if (i < hi)
                QuickSort(a, i, hi, depth, compare);
            hi = j;
        }
    }
    if (lo < hi)
        InsertionSort(a, lo, hi, compare);
}

template <class T, class Compare>
void SortSlots(T* a, int n, Compare compare)
{
    if (n < 2)
        return;
    int depth = 0;
    for (int m = n; m > 0; m >>= 1)
        depth += 2;
    QuickSort(a, 0, n - 1, depth, compare);
}

}  // namespace qrqr_detail

// ---------------------------------------------------------------------------

template <class T>
class qrqrArray {
public:
    // count 0; storage for initialCapacity slots when it is above 0.
    explicit qrqrArray(int initialCapacity = 0, int growBy = 10);
    // count = capacity = n, step 1024; the n elements assigned into place.
    qrqrArray(const T* source, int n);
    // count = capacity = source.count(), the source's step.
    qrqrArray(const qrqrArray& source);
    ~qrqrArray();

    // Reallocates when source.count() >= capacity (taking the source's step);
    // otherwise keeps storage, capacity and step.
    qrqrArray& operator=(const qrqrArray& source);

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    int growBy() const { return growBy_; }
    T* data() { return data_; }
    const T* data() const { return data_; }

    // Slot i without any check.
    T& item(int i) { return data_[i]; }
    const T& item(int i) const { return data_[i]; }
    // Slot i after the range check 0 <= i < count(): outside it the two range
    // lines go to standard output and ArrayRangeError is thrown.
    T& at(int i);
    const T& at(int i) const;
    // Slot count() - 1 - i; slot 0 of the storage when the array is empty
    // (the array must then have storage).  No range check.
    T& fromTop(int i) { return data_[count_ > 0 ? count_ - 1 - i : 0]; }
    const T& fromTop(int i) const { return data_[count_ > 0 ? count_ - 1 - i : 0]; }

    // Appends a copy of element (an element of this array is safe); returns its index.
    int append(const T& element);
    // Appends n elements read from source (which may lie in this array); returns the first index.
    int appendN(const T* source, int n);
    // Appends every element of other; returns the first index.
    int appendAll(const qrqrArray& other);
    // One more slot, holding whatever it held; returns its index.
    int appendSlot();
    void grow(int n) { setCount(count_ + n); }
    // Inserts element at i + 1 (i = -1: at the front).  No range check.
    void insertAfter(const T& element, int i);
    // Removes n elements from first on, moving later ones down; with shrink,
    // then compact().  No range check.
    void removeRange(int first, int n, bool shrink);

    void setCount(int n);
    void reserve(int newCapacity);
    void compact() { reserve(count_); }
    void clear() { count_ = 0; }
    void freeAll();
    void setGrowBy(int step) { growBy_ = step; }

    // Sorts slots 0 .. count() - 1 in place; not stable.
    void sort(qrqrCompareFunc compare);
    // Fills order with 0 .. count() - 1 sorted so that the elements it names are
    // in the comparator's order; the elements do not move.  Not re-entrant.
    void sortIndices(qrqrArray<int>& order, qrqrCompareFunc compare) const;

    // Elements first .. last inclusive; count = capacity = last - first + 1, step 10.
    qrqrArray slice(int first, int last) const;
    // This array's elements followed by other's; capacity = count.
    qrqrArray operator+(const qrqrArray& other) const;

protected:
    T* data_;
    int count_;
    int capacity_;
    int growBy_;

private:
    bool holds(const T* p) const
    {
        return data_ != nullptr && std::less_equal<const T*>()(data_, p) &&
               std::less<const T*>()(p, data_ + capacity_);
    }
    static T* allocStorage(int n);
    static void freeStorage(T* block, int n);
    // Storage of n slots holding copies of the first `copied` elements of source.
    static T* copyStorage(int n, const T* source, int copied);
    void releaseStorage();
};

// ---------------------------------------------------------------------------

template <class T>
T* qrqrArray<T>::allocStorage(int n)
{
    T* block = static_cast<T*>(qrqr_detail::AllocBlock(n, sizeof(T), alignof(T)));
    if constexpr (!std::is_trivially_default_constructible<T>::value) {
        int made = 0;
        try {
            for (; made < n; ++made)
                new (block + made) T;
        } catch (...) {
            if constexpr (!std::is_trivially_destructible<T>::value) {
                while (made > 0)
                    block[--made].~T();
            }
            qrqr_detail::FreeBlock(block, n, sizeof(T), alignof(T));
            throw;
        }
    }
    return block;
}

template <class T>
void qrqrArray<T>::freeStorage(T* block, int n)
{
    if constexpr (!std::is_trivially_destructible<T>::value) {
        for (int k = n - 1; k >= 0; --k)
            block[k].~T();
    }
    qrqr_detail::FreeBlock(block, n, sizeof(T), alignof(T));
}

template <class T>
T* qrqrArray<T>::copyStorage(int n, const T* source, int copied)
{
    T* block = allocStorage(n);
    try {
        for (int k = 0; k < copied; ++k)
            block[k] = source[k];
    } catch (...) {
        freeStorage(block, n);
        throw;
    }
    return block;
}

template <class T>
void qrqrArray<T>::releaseStorage()
{
    if (capacity_ > 0) {
        MemoryLogRemoveArray(this);
        freeStorage(data_, capacity_);
    }
    data_ = nullptr;
    capacity_ = 0;
}

template <class T>
qrqrArray<T>::qrqrArray(int initialCapacity, int growBy) : data_(nullptr), count_(0), capacity_(0), growBy_(growBy)
{
    if (initialCapacity > 0) {
        data_ = allocStorage(initialCapacity);
        capacity_ = initialCapacity;
        MemoryLogAddArray(this);
    }
}

template <class T>
qrqrArray<T>::qrqrArray(const T* source, int n) : data_(nullptr), count_(0), capacity_(0), growBy_(1024)
{
    if (n > 0) {
        data_ = copyStorage(n, source, n);
        count_ = capacity_ = n;
        MemoryLogAddArray(this);
    }
}

template <class T>
qrqrArray<T>::qrqrArray(const qrqrArray& source) : data_(nullptr), count_(0), capacity_(0), growBy_(source.growBy_)
{
    if (source.count_ > 0) {
        data_ = copyStorage(source.count_, source.data_, source.count_);
        count_ = capacity_ = source.count_;
        MemoryLogAddArray(this);
    }
}

template <class T>
qrqrArray<T>::~qrqrArray()
{
    releaseStorage();
}

template <class T>
qrqrArray<T>& qrqrArray<T>::operator=(const qrqrArray& source)
{
    if (data_ == source.data_)
        return *this;
    if (source.count_ >= capacity_) {
        // The new storage is made before the old one goes, so a failed
        // allocation leaves this array as it was.
        T* fresh = nullptr;
        if (source.count_ > 0)
            fresh = copyStorage(source.count_, source.data_, source.count_);
        releaseStorage();
        data_ = fresh;
        capacity_ = source.count_;
        growBy_ = source.growBy_;
        count_ = source.count_;
        if (fresh)
            MemoryLogAddArray(this);
    } else {
        count_ = source.count_;
        for (int k = 0; k < count_; ++k)
            data_[k] = source.data_[k];
    }
    return *this;
}

template <class T>
T& qrqrArray<T>::at(int i)
{
    if (i < 0 || i >= count_)
        qrqr_detail::ReportRangeError(i);
    return data_[i];
}

template <class T>
const T& qrqrArray<T>::at(int i) const
{
    if (i < 0 || i >= count_)
        qrqr_detail::ReportRangeError(i);
    return data_[i];
}

template <class T>
void qrqrArray<T>::setCount(int n)
{
    if (n < 0)
        n = 0;
    if (n > capacity_) {
        std::int64_t step = growBy_;
        if (capacity_ > 0)
            step *= 2;
        if (step < 1)
            step = 1;
        if (step > INT_MAX)
            step = INT_MAX;
        growBy_ = static_cast<int>(step);
        std::int64_t wanted = (static_cast<std::int64_t>(n) / step + 1) * step;
        if (wanted > INT_MAX)
            ThrowOutOfMemory();
        reserve(static_cast<int>(wanted));
    }
    count_ = n;
}

template <class T>
void qrqrArray<T>::reserve(int newCapacity)
{
    if (newCapacity < count_ || newCapacity == capacity_)
        return;
    T* fresh = nullptr;
    if (newCapacity > 0)
        fresh = copyStorage(newCapacity, data_, count_);
    releaseStorage();
    data_ = fresh;
    capacity_ = newCapacity > 0 ? newCapacity : 0;
    growBy_ = capacity_ >= 40 ? capacity_ / 4 : 10;
    if (fresh)
        MemoryLogAddArray(this);
}

template <class T>
void qrqrArray<T>::freeAll()
{
    releaseStorage();
    count_ = 0;
}

template <class T>
int qrqrArray<T>::append(const T& element)
{
    if (holds(&element)) {
        T copy(element);  // the storage may move below
        int index = count_;
        setCount(count_ + 1);
        data_[index] = copy;
        return index;
    }
    int index = count_;
    setCount(count_ + 1);
    data_[index] = element;
    return index;
}

template <class T>
int qrqrArray<T>::appendN(const T* source, int n)
{
    int index = count_;
    if (n <= 0)
        return index;
    if (holds(source)) {
        std::vector<T> copy(source, source + n);
        setCount(count_ + n);
        for (int k = 0; k < n; ++k)
            data_[index + k] = copy[k];
        return index;
    }
    setCount(count_ + n);
    for (int k = 0; k < n; ++k)
        data_[index + k] = source[k];
    return index;
}

template <class T>
int qrqrArray<T>::appendAll(const qrqrArray& other)
{
    int index = count_;
    int n = other.count_;
    setCount(count_ + n);
    // Read after the growth: should other be this array, its old elements
    // are then in the new storage.
    for (int k = 0; k < n; ++k)
        data_[index + k] = other.at(k);
    return index;
}

template <class T>
int qrqrArray<T>::appendSlot()
{
    setCount(count_ + 1);
    return count_ - 1;
}

template <class T>
void qrqrArray<T>::insertAfter(const T& element, int i)
{
    if (holds(&element)) {
        T copy(element);
        insertAfter(copy, i);
        return;
    }
    int old = count_;
    setCount(count_ + 1);
    for (int k = old - 1; k > i; --k)
        data_[k + 1] = data_[k];
    data_[i + 1] = element;
}

template <class T>
void qrqrArray<T>::removeRange(int first, int n, bool shrink)
{
    count_ -= n;
    for (int k = first; k < count_; ++k)
        data_[k] = data_[k + n];
    if (shrink)
        compact();
}

template <class T>
void qrqrArray<T>::sort(qrqrCompareFunc compare)
{
    qrqr_detail::SortSlots(data_, count_, compare);
}

template <class T>
void qrqrArray<T>::sortIndices(qrqrArray<int>& order, qrqrCompareFunc compare) const
{
    order.setCount(count_);
    for (int k = 0; k < count_; ++k)
        order.item(k) = k;
    qrqr_detail::sortIndexState.base = reinterpret_cast<const unsigned char*>(data_);
    qrqr_detail::sortIndexState.elementSize = sizeof(T);
    qrqr_detail::sortIndexState.compare = compare;
    qrqr_detail::SortSlots(order.data(), order.count(), qrqr_detail::CompareIndexedElements);
}

template <class T>
qrqrArray<T> qrqrArray<T>::slice(int first, int last) const
{
    int n = last - first + 1;
    qrqrArray<T> result(n, 10);
    result.setCount(n);
    for (int k = 0; k < n; ++k)
        result.data_[k] = at(first + k);
    return result;
}

template <class T>
qrqrArray<T> qrqrArray<T>::operator+(const qrqrArray& other) const
{
    qrqrArray<T> result(0, 10);
    std::int64_t total = static_cast<std::int64_t>(count_) + other.count_;
    if (total > INT_MAX)
        ThrowOutOfMemory();
    result.reserve(static_cast<int>(total));
    result.appendAll(*this);
    result.appendAll(other);
    return result;
}
