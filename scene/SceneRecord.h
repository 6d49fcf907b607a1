// SceneRecord: the base of everything stored in the keyword text format.
//
// A record writes its fields (one keyword line each), names the keyword table
// of its class and answers its type tag.  Reading is driven by the stream: the
// record on top of the stream's command stack reads one keyword, looks it up in
// its class's table and calls the handler bound to it.  Problems met while
// reading go into one process-wide scene error text.
#pragma once

class Registry;
class SceneStream;
class SceneRecord;

// Results of the stream readers, the keyword handlers and the command loop.
// kSceneOk: read or handled.  kSceneBad: values that cannot be read or make
// no sense.  kSceneEnd: the input ended, or its end marker was read.
constexpr int kSceneOk = 0;
constexpr int kSceneBad = -1;
constexpr int kSceneEnd = -3;

// A keyword handler: kSceneOk, kSceneBad or kSceneEnd.
typedef int (*KeywordHandler)(SceneStream* stream, SceneRecord* record);

// Number of buckets of every class's keyword table.
constexpr int kKeywordTableBuckets = 4093;
// Capacity of the scene error text (255 characters and the terminator).
constexpr int kSceneErrorCapacity = 256;

class SceneRecord {
public:
    SceneRecord() {}
    SceneRecord(const SceneRecord&) {}
    SceneRecord& operator=(const SceneRecord&) { return *this; }

    // Writes the record's fields, one keyword line each, without the block lines.
    virtual int write(SceneStream* stream) = 0;
    // The keyword table of the record's class (one per class, shared by all instances).
    virtual Registry* keywordTable() = 0;
    // The class's type tag, such as "SceneX", "Root" or "Group".
    virtual const char* typeTag() = 0;

    // Binds keyword to handler in keywordTable(); an existing keyword is rebound
    // and its count rises.  Returns 0.
    int registerKeyword(const char* keyword, KeywordHandler handler);
    // Handles one command of the stream for this record: kSceneOk, kSceneBad or kSceneEnd.
    int processCommand(SceneStream* stream);
    // Writes "begin <tag>", the fields one level deeper, "end <tag>"; returns
    // the result of write().
    int writeBlock(SceneStream* stream);

    // In place: puts a backslash before every double quote.  The buffer holds
    // 256 characters; the result keeps at most 255, and a quote whose two
    // characters would not fit ends it.
    static void escapeQuotes(char* name);
    // Writes the line: keyword "text" (the first 255 characters of the text,
    // quotes escaped as above; null as empty).
    static void writeQuotedLine(SceneStream* stream, const char* keyword, const char* text);

protected:
    // Records are deleted through their own class, never through this base.
    virtual ~SceneRecord() {}
};

// Runs a record class's keyword registration the first time one of its
// records is made: the table belongs to the class, so once serves them all.
template <class Record>
void RegisterKeywordsOnce(Record* record, void (Record::*registerKeywords)())
{
    static const bool registered = ((record->*registerKeywords)(), true);
    (void)registered;
}

// Looks a keyword up in a table without adding it; null when absent.
KeywordHandler FindKeywordHandler(Registry* table, const char* keyword);

// The process-wide scene error text (at most 255 characters; longer texts are cut).
void SetSceneError(const char* text);
// Copies the text into buffer, which holds at least 256 characters.
void GetSceneError(char* buffer);
// The text itself, read-only.
const char* SceneErrorText();
// Formats into the scene error text (cut to 255 characters).
void FormatSceneError(const char* format, ...) __attribute__((format(printf, 1, 2)));
