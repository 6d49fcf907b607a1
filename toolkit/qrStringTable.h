// Integer ids mapped to texts, in insertion order; the table owns copies of its texts.
#pragma once

#include <list>

class qrStringTable {
public:
    qrStringTable();
    virtual ~qrStringTable();
    virtual void add(int id, const char* text) { addString(id, text); }
    virtual void add2(int id, const char* text) { addString(id, text); }
    virtual const char* find(int id, char* out = nullptr) { return findString(id, out); }
    virtual const char* find2(int id, char* out) { return findString(id, out); }
    virtual void initHook() {}
    virtual void addString(int id, const char* text);
    // The text added first under id (null when none); with out, also copied into out, which
    // holds 160 bytes: at most 159 characters and a terminating zero.
    virtual const char* findString(int id, char* out);

private:
    struct Entry {
        int id;
        char* text;
    };
    std::list<Entry*>* list_;
};
