// Cursors of the headless Win32 layer: handles are remembered, nothing is drawn.
#include "platform/win/win_cursor.h"

#include <map>
#include <memory>

#include "platform/win/scripted_user.h"
#include "platform/win/win_internal.h"

// Hands out one small record per cursor and uses its address as the handle, so equal requests give
// equal handles. LoadCursorA checks the number and takes the record from the shared map. SetCursor
// and ShowCursor only change the variables below, which CurrentCursor reads back with the help of
// DescribeCursor. The public functions take LayerLock before they touch this state, while
// CursorFor relies on its caller holding it.
struct DmxIcon_ {
    int id;
    bool system;
};

namespace {

using dmxwin::internal::LayerLock;

// Every cursor ever loaded, by (system, id); they live as long as the process.
std::map<std::pair<bool, int>, std::unique_ptr<DmxIcon_>>& Cursors()
{
    static std::map<std::pair<bool, int>, std::unique_ptr<DmxIcon_>> cursors;
    return cursors;
}

HCURSOR current = nullptr;
int setCount = 0;
int showCount = 0;

bool IsSystemCursorId(int id)
{
    switch (id) {
    case 32512:
    case 32513:
    case 32514:
    case 32515:
    case 32516:
    case 32642:
    case 32643:
    case 32644:
    case 32645:
    case 32646:
    case 32648:
    case 32649:
    case 32650: return true;
    default: return false;
    }
}

HCURSOR CursorFor(bool system, int id)
{
    auto& cursors = Cursors();
    auto key = std::make_pair(system, id);
    auto it = cursors.find(key);
    if (it == cursors.end()) {
        // The map owns the record through a pointer, so its address, the handle, stays the same as
        // more cursors are added.
        it = cursors.emplace(key, std::unique_ptr<DmxIcon_>(new DmxIcon_{id, system})).first;
    }
    return it->second.get();
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!name || !IS_INTRESOURCE(name)) {
        // Cursors are only known by number.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int id = LOWORD(reinterpret_cast<std::uintptr_t>(name));
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    if (!instance) {
        if (!IsSystemCursorId(id)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return CursorFor(true, id);
    }
    if (!dmxwin::internal::HasCursorResource(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CursorFor(false, id);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    HCURSOR previous = current;
    current = cursor;
    // Counts calls, not changes: setting the same cursor again or setting null counts too.
    ++setCount;
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    return current;
}

int ShowCursor(BOOL show)
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    // The count may go below zero: two hides from 0 give -2, and it takes two shows to get back to
    // 0.
    showCount += show ? 1 : -1;
    return showCount;
}

namespace dmxwin {

// Compares addresses before reading any field, so an unknown handle gives false without being
// dereferenced.
bool DescribeCursor(HCURSOR cursor, int* id, bool* system)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    for (const auto& entry : Cursors()) {
        if (entry.second.get() == cursor) {
            if (id)
                *id = cursor->id;
            if (system)
                *system = cursor->system;
            return true;
        }
    }
    return false;
}

CursorState CurrentCursor()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    CursorState state;
    state.handle = current;
    state.setCount = setCount;
    // DescribeCursor takes the lock again, which works because the mutex is recursive.
    if (current)
        DescribeCursor(current, &state.id, &state.system);
    return state;
}

namespace internal {

// Leaves the cursor map alone, so handles that callers still hold stay valid after a reset.
void ResetCursorState()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    current = nullptr;
    setCount = 0;
    showCount = 0;
}

}  // namespace internal
}  // namespace dmxwin
