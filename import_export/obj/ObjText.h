// Pieces of OBJ text lines, read in place: a line splits into tokens and a
// corner into its '/' fields as pointer ranges into the line, and numbers are
// read from a range exactly as the C library reads a copy of its text alone.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// Characters [begin, end) of a line.
struct ObjSpan {
    const char* begin = nullptr;
    const char* end = nullptr;

    size_t size() const { return static_cast<size_t>(end - begin); }
    bool empty() const { return begin == end; }
    bool is(const char* word) const
    {
        size_t n = std::strlen(word);
        return size() == n && std::memcmp(begin, word, n) == 0;
    }
    bool is(const std::string& text) const
    {
        return size() == text.size() && std::memcmp(begin, text.data(), text.size()) == 0;
    }
    std::string str() const { return std::string(begin, size()); }
};

// Splits [begin, end) at runs of blanks, tabs and line feeds; empty tokens
// are dropped.
void SplitObjTokens(const char* begin, const char* end, std::vector<ObjSpan>& tokens);
// Splits a token at every '/', empty fields kept (a token without '/' is one field).
void SplitObjFields(const ObjSpan& token, std::vector<ObjSpan>& fields);
// strtod and strtol (base 10) of the span's characters alone: what they give
// for a copy of the text, which ends the number at the span's end.
double ObjSpanToDouble(const ObjSpan& text);
long ObjSpanToLong(const ObjSpan& text);

// The names a file's lines give (its `g` groups, its `o` objects), in the order met.
class ObjNames {
public:
    // The index of a name, added when it is new.
    int of(const std::string& name)
    {
        auto [at, added] = index_.emplace(name, static_cast<int>(names_.size()));
        if (added)
            names_.push_back(name);
        return at->second;
    }
    int of(const ObjSpan& name) { return of(name.str()); }
    std::vector<std::string>& names() { return names_; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> index_;
};
