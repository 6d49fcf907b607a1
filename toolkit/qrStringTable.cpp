/*
 * Keeps a heap list of id and text pairs, each text a malloc copy freed with its entry in the
 * destructor.
 */
#include "toolkit/qrStringTable.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/errors.h"

qrStringTable::qrStringTable()
{
    initHook();
    list_ = new std::list<Entry*>();
}

qrStringTable::~qrStringTable()
{
    for (Entry* e : *list_) {
        std::free(e->text);
        delete e;
    }
    delete list_;
}

void qrStringTable::addString(int id, const char* text)
{
    Entry* e = new (std::nothrow) Entry;
    if (!e)
        ThrowOutOfMemory();
    e->id = id;
    // A null text is stored as an empty string: n is 0 and the single byte allocated holds the
    // terminator.
    const std::size_t n = text ? std::strlen(text) : 0;
    e->text = static_cast<char*>(std::malloc(n + 1));
    if (!e->text) {
        delete e;
        ThrowOutOfMemory();
    }
    if (n)
        std::memcpy(e->text, text, n);
    e->text[n] = '\0';
    list_->push_back(e);
}

const char* qrStringTable::findString(int id, char* out)
{
    if (out)
        out[0] = '\0';
    for (Entry* e : *list_) {
        if (e->id != id)
            continue;
        if (out) {
            std::strncpy(out, e->text, 159);
            out[159] = '\0';
        }
        // The table's own full text, even when out received only its first 159 characters.
        return e->text;
    }
    return nullptr;
}
