/*
 * Keeps a file reference as full path, folder and name, lets the user choose it in the Windows
 * file dialogs, and reads and writes the file itself. Each dialog method builds a filter text and
 * an options block, then calls runDialog, whose hook exchanges the extra controls' values with
 * that block; on success the reference holds the chosen file, on cancel it is emptied. The hooks
 * reach their block through file-level pointers, so one dialog can be open at a time. Searching a
 * folder needs findFirst before findNext, which writes each found name into the reference. qrFile
 * opens whatever path its reference holds at that moment.
 */
#include "toolkit/qrFileDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/System.h"
#include "toolkit/IllustratorThumbnail.h"
#include "toolkit/qrBitmap.h"

namespace {

struct TypeRow {
    const char* name;
    const char* pattern;
};

// The row index is the type number that callers pass, so rows cannot be moved or inserted without
// changing what those numbers select. The bounds checks repeat the count 26.
const TypeRow kTypes[26] = {
    {"Adobe Illustrator Files (*.ai)", "*.ai"},
    {"Images (*.tga)", "*.tga"},
    {"PICT (*.pic)", "*.pic"},
    {"Targa (*.tga)", "*.tga"},
    {"JPEG (*.jpg)", "*.jpg"},
    {"Bitmap (*.bmp)", "*.bmp"},
    {"Quorvane Material Library (*.qrm)", "*.qrm"},
    {"Quorvane Object Style Library (*.qrs)", "*.qrs"},
    {"Quorvane Light Library (*.qrl)", "*.qrl"},
    {"Quorvane Lighting Styling Library (*.qri)", "*.qri"},
    {"Quorvane Project (*.qrp)", "*.qrp"},
    {"Quorvane Animation Project (*.qra)", "*.qra"},
    {"FACT (*.fac)", "*.fac"},
    {"C4D (*.c4d)", "*.c4d"},
    {"OBJ (*.obj)", "*.obj"},
    {"DXF (*.dxf)", "*.dxf"},
    {"LWO (*.lwo)", "*.lwo"},
    {"3DS (*.3ds)", "*.3ds"},
    {"Quorvane Objects (*.qro)", "*.qro"},
    {"Font files", "*.ttf;*.pfb;*.pfa"},
    {"Text files", "*.txt"},
    {"Movie files (*.mov)", "*.mov"},
    {"Avi files (*.avi)", "*.avi"},
    {"PDF files", "*.pdf"},
    {"Photoshop files (*.psd)", "*.psd"},
    {"All files", "*.*"},
};

struct ModelRow {
    int format;
    const char* name;
    const char* pattern;
};

// A row's position and its format number differ: position 2 is format 3. Row 0 covers all formats
// and is offered for import only; export starts at row 1.
const ModelRow kModels[8] = {
    {8, "All formats", "*.qro;*.obj;*.3ds;*.lwo;*.fac;*.c4d;*.dxf"},
    {0, "Quorvane Objects (*.qro)", "*.qro"},
    {3, "Maya/Wavefront Models (*.obj)", "*.obj"},
    {6, "3D Studio Models (*.3ds)", "*.3ds"},
    {5, "Lightwave Models (*.lwo)", "*.lwo"},
    {1, "ElectricImage Models (*.fac)", "*.fac"},
    {2, "Cinema 4D Models (*.c4d)", "*.c4d"},
    {4, "Autocad Models (*.dxf)", "*.dxf"},
};

const DWORD kOpenFlags = 0x80064;
const DWORD kSaveFlags = 0x80066;

// Bounded copy into a 260-character buffer; false (nothing copied) when the text is too long.
bool Fits(char* to, const std::string& from)
{
    // 259 characters plus the terminator fill the buffer exactly.
    if (from.size() > 259)
        return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// Appends one pair as the dialogs expect it, each string with its own terminator: "Text files",
// zero, "*.txt", zero. The terminators are added as characters because appending a C string drops
// them.
void AddFilter(std::string& filter, const char* name, const char* pattern)
{
    filter += name;
    filter += '\0';
    filter += pattern;
    filter += '\0';
}

// The options the hooks read and write; one file dialog at a time.
struct Options {
    const char* prompt = nullptr;
    bool* skipAll = nullptr;
    bool moveToCenter = false;
    double percent = 100.0;
    int objects = 0;
    int quality = 0;
    bool bake = false;
};
// Points at a local of the dialog method that is running and is null otherwise, which is why the
// hooks test it first.
Options* options = nullptr;

void SetPercent(HWND dialog, int id, double percent)
{
    char text[64];
    // Three decimals are all the field carries: a scale of 0.123456 shows as 12.346 and, once read
    // back, becomes 0.12346.
    std::snprintf(text, sizeof text, "%.3f", percent);
    SetDlgItemTextA(dialog, id, text);
}

double ReadPercent(HWND dialog, int id)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, 32);
    // Text that does not start with a number reads as 0, and no range is enforced.
    return std::atof(text);
}

UINT_PTR CALLBACK PromptHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // A null prompt leaves the text of the dialog template in place.
    if (message == WM_INITDIALOG && options && options->prompt)
        SetDlgItemTextA(dialog, 1004, options->prompt);
    return 0;
}

UINT_PTR CALLBACK LocateHook(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (!options)
        return 0;
    if (message == WM_INITDIALOG) {
        // The hook receives the template's child dialog; the button to relabel belongs to the file
        // dialog around it, hence GetParent.
        SetDlgItemTextA(GetParent(dialog), 2, "Skip");
        CheckDlgButton(dialog, 1082, options->skipAll && *options->skipAll ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    // Written straight to the caller's flag at the click, not after the dialog closes, so the
    // choice also holds when the user leaves with Skip and locateFile answers false.
    if (message == WM_COMMAND && LOWORD(wParam) == 1082 && options->skipAll) {
        *options->skipAll = IsDlgButtonChecked(dialog, 1082) == BST_CHECKED;
    }
    return 0;
}

UINT_PTR CALLBACK ImportHook(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (!options)
        return 0;
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, 1018, options->moveToCenter ? BST_CHECKED : BST_UNCHECKED);
        SetPercent(dialog, 1017, options->percent);
    } else if (message == WM_COMMAND) {
        // Each notification of the field rereads it, so the options already hold the last text
        // when the dialog closes and its controls are gone.
        if (LOWORD(wParam) == 1017)
            options->percent = ReadPercent(dialog, 1017);
        if (LOWORD(wParam) == 1018)
            options->moveToCenter = IsDlgButtonChecked(dialog, 1018) == BST_CHECKED;
    }
    return 0;
}

// Makes a run of controls act as one group by setting every one of them. A chosen id outside the
// run leaves them all unchecked.
void CheckOnly(HWND dialog, int first, int last, int chosen)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
}

UINT_PTR CALLBACK ExportHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!options)
        return 0;
    if (message == WM_INITDIALOG) {
        if (options->prompt)
            SetDlgItemTextA(dialog, 1004, options->prompt);
        // The numbers are offsets from the first control of each group: objects 2 checks 1013,
        // quality 1 checks 1015. WM_COMMAND below subtracts the same bases.
        CheckOnly(dialog, 1011, 1013, 1011 + options->objects);
        CheckOnly(dialog, 1014, 1015, 1014 + options->quality);
        CheckDlgButton(dialog, 1016, options->bake ? BST_CHECKED : BST_UNCHECKED);
        SetPercent(dialog, 1017, options->percent);
    } else if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id >= 1011 && id <= 1013) {
            options->objects = id - 1011;
            CheckOnly(dialog, 1011, 1013, id);
        } else if (id == 1014 || id == 1015) {
            options->quality = id - 1014;
            CheckOnly(dialog, 1014, 1015, id);
        } else if (id == 1016) {
            options->bake = IsDlgButtonChecked(dialog, 1016) == BST_CHECKED;
        } else if (id == 1017) {
            options->percent = ReadPercent(dialog, 1017);
        }
    } else if (message == WM_NOTIFY) {
        const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
        // The first notice sets the state for the preselected filter, the second follows each
        // later change; without the first, the controls would be wrong until the user switched the
        // type.
        if (note && (note->hdr.code == CDN_INITDONE || note->hdr.code == CDN_TYPECHANGE)) {
            // The program's own object files (the first filter) have none of these options.
            const BOOL enable = note->lpOFN && note->lpOFN->nFilterIndex != 1;
            for (int id = 1014; id <= 1017; ++id)
                EnableWindow(GetDlgItem(dialog, id), enable);
        }
    }
    return 0;
}

// Publishes the block for the hooks and withdraws it on every way out. It must be declared after
// its Options object, so that it is destroyed first and the pointer never outlives the block.
// Scopes do not nest: the end of an inner one leaves null, not the outer block.
struct OptionsScope {
    explicit OptionsScope(Options* o) { options = o; }
    ~OptionsScope() { options = nullptr; }
};

std::string ExtensionOf(const char* pattern)
{
    // "*.obj" gives ".obj"; a list takes its first pattern.
    std::string p = pattern ? pattern : "";
    // "*.ttf;*.pfb;*.pfa" is cut to "*.ttf" and gives ".ttf"; "*.*" gives ".*". A pattern without
    // a dot gives an empty text.
    const std::size_t end = p.find(';');
    if (end != std::string::npos)
        p.resize(end);
    const std::size_t dot = p.find('.');
    return dot == std::string::npos ? std::string() : p.substr(dot);
}

}  // namespace

// ---- References ---------------------------------------------------------------------------

qrFileDialog::qrFileDialog(bool ownFile) : searchHandle_(nullptr), firstReported_(false)
{
    path_[0] = fileName_[0] = folder_[0] = foundName_[0] = '\0';
    if (ownFile) {
        char buffer[260];
        if (GetModuleFileNameA(GetOwnModuleHandle(), buffer, sizeof buffer) > 0) {
            std::memcpy(path_, buffer, sizeof buffer);
            // A module path too long for the buffer is cut short; the forced zero keeps the text
            // terminated for splitPath.
            path_[259] = '\0';
            splitPath();
        }
    }
}

qrFileDialog::qrFileDialog(const char* path) : qrFileDialog(false)
{
    // A null or overlong path leaves the reference empty.
    if (path && Fits(path_, path))
        splitPath();
}

qrFileDialog::qrFileDialog(const qrFileDialog& other) : qrFileDialog(false)
{
    *this = other;
}

// Only the path parts are copied. The search handle has one owner, so this object ends its own
// search and does not take over the other's.
qrFileDialog& qrFileDialog::operator=(const qrFileDialog& other)
{
    if (this != &other) {
        endSearch();
        std::memcpy(path_, other.path_, sizeof path_);
        std::memcpy(fileName_, other.fileName_, sizeof fileName_);
        std::memcpy(folder_, other.folder_, sizeof folder_);
    }
    return *this;
}

qrFileDialog::~qrFileDialog()
{
    endSearch();
}

// Derives folder and name from path_, the folder keeping its separator: "C:\art\logo.ai" splits
// after 7 characters into "C:\art\" and "logo.ai". A path without a separator is all name.
void qrFileDialog::splitPath()
{
    const char* last = std::strrchr(path_, kPathSeparator);
    if (!last) {
        folder_[0] = '\0';
        std::memcpy(fileName_, path_, sizeof fileName_);
        return;
    }
    const std::size_t n = static_cast<std::size_t>(last - path_) + 1;
    std::memcpy(folder_, path_, n);
    folder_[n] = '\0';
    Fits(fileName_, last + 1);
}

// Leaves the folder as it is when no room remains for another character. An empty folder becomes a
// lone separator.
void qrFileDialog::ensureTrailingBackslash()
{
    const std::size_t n = std::strlen(folder_);
    if ((n == 0 || folder_[n - 1] != kPathSeparator) && n < 259) {
        folder_[n] = kPathSeparator;
        folder_[n + 1] = '\0';
    }
}

// The reverse of splitPath: path_ is joined from the two parts, and keeps its old text if the sum
// is too long.
void qrFileDialog::rebuildPath()
{
    ensureTrailingBackslash();
    Fits(path_, std::string(folder_) + fileName_);
}

// On failure the old path, folder and name all stay.
bool qrFileDialog::setPath(const char* path)
{
    if (!path || !Fits(path_, path))
        return false;
    splitPath();
    return true;
}

// Goes one level down and keeps the file name. A running search goes on listing the folder it
// began in, so findFirst has to be called again afterwards.
void qrFileDialog::enterFolder(const char* name)
{
    std::string folder = folder_;
    if (folder.empty() || folder.back() != kPathSeparator)
        folder += kPathSeparator;
    folder += name ? name : "";
    folder += kPathSeparator;
    // Refused, the reference unchanged, when the folder or the path would pass 259 characters.
    if (folder.size() > 259 || folder.size() + std::strlen(fileName_) > 259)
        return;
    Fits(folder_, folder);
    rebuildPath();
}

void qrFileDialog::setFileName(const char* name)
{
    const std::string n = name ? name : "";
    std::string folder = folder_;
    if (folder.empty() || folder.back() != kPathSeparator)
        folder += kPathSeparator;
    // The length is tested with the separator already counted, before anything is changed, so a
    // refused name leaves both name and path as they were.
    if (folder.size() + n.size() > 259)
        return;
    Fits(fileName_, n);
    rebuildPath();
}

// True for a folder as well as for a file.
bool qrFileDialog::exists() const
{
    return GetFileAttributesA(path_) != INVALID_FILE_ATTRIBUTES;
}

void qrFileDialog::getFilePath(FilePath& out) const
{
    out = FilePath(path_);
}

void qrFileDialog::clear()
{
    path_[0] = fileName_[0] = folder_[0] = '\0';
    endSearch();
}

void qrFileDialog::endSearch()
{
    // Null stands for no search, which makes repeated calls harmless; the assignment, the
    // destructor, clear and findFirst all rely on that.
    if (searchHandle_)
        FindClose(searchHandle_);
    searchHandle_ = nullptr;
}

const char* qrFileDialog::searchExtension(int type)
{
    // The text behind the returned pointer is shared: the next call that takes the default branch
    // replaces it.
    static std::string extension;
    switch (type) {
    case 0: return ".ai";
    case 1: return ".bmp";
    case 25: return ".*";
    default:
        extension = (type >= 0 && type < 26) ? ExtensionOf(kTypes[type].pattern) : std::string(".*");
        return extension.c_str();
    }
}

// Starts a search of the reference's folder, for example "C:\art\*.ai". Windows delivers the first
// match with the opening call, so it is kept in foundName_ for findNext to report. True therefore
// means that a match is waiting, while the file name is still unchanged.
bool qrFileDialog::findFirst(int type)
{
    endSearch();
    ensureTrailingBackslash();
    const std::string pattern = std::string(folder_) + "*" + searchExtension(type);
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    firstReported_ = false;
    // The handle is stored only after this test, since endSearch treats any non-null value as
    // open.
    if (h == INVALID_HANDLE_VALUE)
        return false;
    searchHandle_ = h;
    std::memcpy(foundName_, data.cFileName, sizeof foundName_);
    return true;
}

bool qrFileDialog::findNext()
{
    if (!searchHandle_)
        return false;
    // The first call skips the advance and reports the match findFirst stored; without this flag
    // that match would be lost. Nothing is filtered out, so a search for all files also reports
    // subfolders and the entries "." and "..".
    if (firstReported_) {
        WIN32_FIND_DATAA data;
        if (!FindNextFileA(searchHandle_, &data)) {
            endSearch();
            return false;
        }
        std::memcpy(foundName_, data.cFileName, sizeof foundName_);
    }
    firstReported_ = true;
    setFileName(foundName_);
    return true;
}

namespace {

// The filter text of the file types, ended by an empty pair.
std::string TypeFilter(int count, const int* types)
{
    std::string filter;
    // Types must be valid indices: an unknown one adds an empty name, and the dialog takes an
    // empty string as the end of the list.
    for (int i = 0; i < count; ++i)
        AddFilter(filter, qrFileDialog::typeName(types[i]), qrFileDialog::typePattern(types[i]));
    filter += '\0';
    return filter;
}

}  // namespace

const char* qrFileDialog::typeName(int type)
{
    return type >= 0 && type < 26 ? kTypes[type].name : "";
}
const char* qrFileDialog::typePattern(int type)
{
    return type >= 0 && type < 26 ? kTypes[type].pattern : "";
}
const char* qrFileDialog::modelName(int position)
{
    return position >= 0 && position < 8 ? kModels[position].name : "";
}
const char* qrFileDialog::modelPattern(int position)
{
    return position >= 0 && position < 8 ? kModels[position].pattern : "";
}
// Translates a filter position into the format number of its row; -1 marks a position outside the
// table.
int qrFileDialog::modelFormat(int position)
{
    return position >= 0 && position < 8 ? kModels[position].format : -1;
}

// ---- Dialogs --------------------------------------------------------------------------------

bool qrFileDialog::runDialog(bool save, const char* filter, int filterIndex, const char* templateId,
                             LPOFNHOOKPROC hook, void* data, const char* title, const char* defaultExtension,
                             const char* initialName, DWORD flags, int* chosenIndex, HWND owner)
{
    char file[260] = "";
    char fileTitle[260] = "";
    // An initial name that does not fit is dropped and the field starts empty.
    if (initialName)
        Fits(file, initialName);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner ? owner : GetForegroundWindow();
    ofn.hInstance = GetOwnModuleHandle();
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
    ofn.lpstrFile = file;
    ofn.nMaxFile = save ? 260 : 259;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = 260;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    ofn.lpstrDefExt = defaultExtension;
    ofn.lpfnHook = hook;
    ofn.lpTemplateName = templateId;
    // Reaches the hook through the OPENFILENAME structure that comes with WM_INITDIALOG;
    // illustratorHook fetches its block this way, while the other hooks use the options pointer.
    ofn.lCustData = reinterpret_cast<LPARAM>(data);
    const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    // Reported on cancel too, and counted from 1 as in the dialog.
    if (chosenIndex)
        *chosenIndex = static_cast<int>(ofn.nFilterIndex);
    // Cancelling empties the reference, so a caller that wants to keep the earlier path must save
    // it first.
    if (!chosen) {
        clear();
        return false;
    }
    const std::size_t pathLength = std::strlen(file), nameLength = std::strlen(fileTitle);
    // The title must not be longer than the path, or the subtraction for the folder length below
    // would wrap around.
    if (pathLength > 259 || nameLength > pathLength) {
        clear();
        return false;
    }
    std::memcpy(path_, file, pathLength + 1);
    std::memcpy(fileName_, fileTitle, nameLength + 1);
    // The folder is the path without its title: 14 characters of "C:\art\logo.ai" minus 7 of
    // "logo.ai" leave "C:\art\".
    std::memcpy(folder_, file, pathLength - nameLength);
    folder_[pathLength - nameLength] = '\0';
    return true;
}

bool qrFileDialog::openFile(int count, const int* types, const char* prompt)
{
    if (count < 1 || !types)
        return false;
    const std::string filter = TypeFilter(count, types);
    Options o;
    o.prompt = prompt;
    OptionsScope scope(&o);
    return runDialog(false, filter.c_str(), 1, MAKEINTRESOURCE(300), &PromptHook, nullptr, nullptr, nullptr,
                     nullptr, kOpenFlags, nullptr);
}

bool qrFileDialog::openFileWithExtra(int count, const int* types, const char* prompt, int)
{
    // The last argument has no effect.
    return openFile(count, types, prompt);
}

bool qrFileDialog::locateFile(int count, const int* types, const char* title, bool* skipAll)
{
    if (count < 1 || !types)
        return false;
    const std::string filter = TypeFilter(count, types);
    Options o;
    o.skipAll = skipAll;
    OptionsScope scope(&o);
    return runDialog(false, filter.c_str(), 1, MAKEINTRESOURCE(1081), &LocateHook, nullptr, title, nullptr,
                     nullptr, kOpenFlags, nullptr);
}

bool qrFileDialog::saveFile(int count, const int* types, const char* prompt, const char* initialName,
                            int* chosenType, int* position)
{
    if (count < 1 || !types)
        return false;
    const std::string filter = TypeFilter(count, types);
    // The default extension comes from the last type in the list, without its "*." because the
    // dialog wants it bare: "*.txt" gives "txt".
    std::string extension = typePattern(types[count - 1]);
    if (extension.compare(0, 2, "*.") == 0)
        extension.erase(0, 2);
    // Positions count from 0 and dialog filters from 1, so position 2 preselects filter 3. A
    // missing or out-of-range position selects the first.
    const int start = position && *position >= 0 && *position < count ? *position + 1 : 1;
    Options o;
    // Unlike in openFile, a missing prompt becomes an empty text, so the hook blanks the control
    // instead of leaving the template's text.
    o.prompt = prompt ? prompt : "";
    OptionsScope scope(&o);
    int index = start;
    const bool chosen = runDialog(true, filter.c_str(), start, MAKEINTRESOURCE(300), &PromptHook, nullptr, nullptr,
                                  extension.c_str(), initialName, kSaveFlags, &index);
    if (chosen && index >= 1 && index <= count) {
        if (chosenType)
            *chosenType = types[index - 1];
        if (position)
            *position = index - 1;
    } else {
        // A cancelled dialog still writes both outputs, resetting them to the first type; the
        // caller's earlier position is lost.
        if (chosenType)
            *chosenType = types[0];
        if (position)
            *position = 0;
    }
    return chosen;
}

bool qrFileDialog::importModel(int formatNumber, double* scale, bool* moveToCenter)
{
    std::string filter;
    int start = 1;
    for (int i = 0; i < 8; ++i) {
        AddFilter(filter, kModels[i].name, kModels[i].pattern);
        // The first row with the wanted format is preselected, one higher than its index because
        // filters count from 1: format 3 sits in row 2 and gives 3. An unknown format stays on
        // "All formats".
        if (kModels[i].format == formatNumber && start == 1)
            start = i + 1;
    }
    filter += '\0';
    Options o;
    o.moveToCenter = moveToCenter && *moveToCenter;
    // Callers use a factor and the dialog a percentage: 0.5 is shown as 50.000 and multiplied by
    // 0.01 on return. The outputs are written only when a file was chosen.
    o.percent = (scale ? *scale : 1.0) * 100.0;
    OptionsScope scope(&o);
    const bool chosen = runDialog(false, filter.c_str(), start, MAKEINTRESOURCE(302), &ImportHook, nullptr,
                                  "Import file", nullptr, nullptr, kOpenFlags, nullptr);
    if (chosen) {
        if (scale)
            *scale = o.percent * 0.01;
        if (moveToCenter)
            *moveToCenter = o.moveToCenter;
    }
    return chosen;
}

bool qrFileDialog::exportModel(const char* prompt, int formatNumber, int* objects, int* quality, bool* bake,
                               double* scale, bool draftLabels)
{
    std::string filter;
    int start = 1;
    for (int i = 1; i < 8; ++i) {
        AddFilter(filter, kModels[i].name, kModels[i].pattern);
        // Row 0 is left out, so here filter index and row index are equal and nothing is added:
        // format 3 gives 2.
        if (kModels[i].format == formatNumber && start == 1)
            start = i;
    }
    filter += '\0';
    Options o;
    o.prompt = prompt;
    o.objects = objects ? *objects : 0;
    o.quality = quality ? *quality : 0;
    o.bake = bake && *bake;
    o.percent = (scale ? *scale : 1.0) * 100.0;
    OptionsScope scope(&o);
    int index = start;
    const bool chosen = runDialog(true, filter.c_str(), start, MAKEINTRESOURCE(draftLabels ? 10810 : 10820),
                                  &ExportHook, nullptr, nullptr, nullptr, "Untitled", kSaveFlags, &index);
    if (!chosen)
        return false;
    // Folder and base name of the chosen file with the extension of the filter chosen last.
    std::string name = fileName_;
    // Cut at the last dot, so with the 3D Studio filter "car.v2.obj" becomes "car.v2.3ds".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    const int row = index >= 1 && index <= 7 ? index : 1;
    name += ExtensionOf(kModels[row].pattern);
    const std::string drive;  // paths have no drive here
    const std::string folder = drive + folder_;
    // The new extension can be longer than the old one, so the length is tested again. This
    // happens before any output is written, and on failure the caller's settings stay untouched.
    if (!Fits(path_, folder + name)) {
        clear();
        return false;
    }
    Fits(fileName_, name);
    Fits(folder_, folder);
    if (objects)
        *objects = o.objects;
    if (quality)
        *quality = o.quality;
    if (bake)
        *bake = o.bake;
    if (scale)
        *scale = o.percent * 0.01;
    return true;
}

namespace {

// The options block the Illustrator dialog's hook reads and writes, in this order.
struct IllustratorOptions {
    bool openAsLayers;
    bool layerCycle;
    bool useIllustratorColors;
    bool dismantleGroups;
    bool moveToCenter;
    bool optionsDisabled;
    bool showLayerCycle;
};

// What the hook keeps while its dialog is open (one at a time).
IllustratorOptions* illustratorOptions = nullptr;
// Owned here and released by DropPreview; the preview window is only lent the pointer through
// setIllustratorPreview.
qrBitmap* previewBitmap = nullptr;
HWND previewWindow = nullptr;

const char* const kPreviewClass = "qrAiThumb";

void SetBox(HWND dialog, int id, bool on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool BoxOn(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void DropPreview()
{
    // The pointer is withdrawn before the bitmap is deleted, so the preview is not left with a
    // freed one.
    setIllustratorPreview(nullptr);
    delete previewBitmap;
    previewBitmap = nullptr;
}

}  // namespace

UINT_PTR CALLBACK qrFileDialog::illustratorHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        // The block is a local of openIllustrator. It stays valid because the dialog is modal, and
        // the pointer is cleared there once the dialog returns.
        illustratorOptions = ofn ? reinterpret_cast<IllustratorOptions*>(ofn->lCustData) : nullptr;
        DropPreview();
        previewWindow = nullptr;
        IllustratorOptions* o = illustratorOptions;
        if (!o)
            return TRUE;
        if (o->moveToCenter)
            SetBox(dialog, 1018, true);
        // With the options disabled the layer boxes are not set from the block, and
        // openIllustrator ignores the block's values afterwards.
        if (o->optionsDisabled) {
            for (int id : {1005, 1006, 1007, 1008, 1018})
                EnableWindow(GetDlgItem(dialog, id), FALSE);
        } else {
            SetBox(dialog, 1005, o->openAsLayers);
            SetBox(dialog, 1008, o->layerCycle);
        }
        if (!o->showLayerCycle)
            ShowWindow(GetDlgItem(dialog, 1008), SW_HIDE);
        WNDCLASSA wc{};
        wc.lpfnWndProc = aiThumbPreviewProc;
        wc.hInstance = GetOwnModuleHandle();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // Windows accepts a system colour number as a brush when 1 is added, which keeps colour 0
        // distinct from no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kPreviewClass;
        // From the second dialog on, the class exists already and the call fails; the result is
        // not needed, since the window is created by class name.
        RegisterClassA(&wc);
        HWND place = GetDlgItem(dialog, 1010);
        if (place) {
            // The template's control only marks the place: it is hidden and the preview window
            // takes its rectangle. That rectangle is in screen coordinates, while a child is
            // placed in its parent's, so both corners are converted.
            ShowWindow(place, SW_HIDE);
            RECT r;
            GetWindowRect(place, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            previewWindow = CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top,
                                            r.right - r.left, r.bottom - r.top, dialog, nullptr,
                                            GetOwnModuleHandle(), nullptr);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        IllustratorOptions* o = illustratorOptions;
        if (!o)
            return TRUE;
        switch (LOWORD(wParam)) {
        case 1005:
            o->openAsLayers = BoxOn(dialog, 1005);
            // Layer cycling needs layers, so switching layers off also switches cycling off, and
            // switching cycling on below brings layers back. Setting a box from code sends no
            // command message, so flag and box are each changed by hand.
            if (!o->openAsLayers && o->layerCycle) {
                o->layerCycle = false;
                SetBox(dialog, 1008, false);
            }
            break;
        case 1008:
            o->layerCycle = BoxOn(dialog, 1008);
            if (o->layerCycle && !o->openAsLayers) {
                o->openAsLayers = true;
                SetBox(dialog, 1005, true);
            }
            break;
        case 1006: o->useIllustratorColors = BoxOn(dialog, 1006); break;
        case 1007: o->dismantleGroups = BoxOn(dialog, 1007); break;
        case 1018: o->moveToCenter = BoxOn(dialog, 1018); break;
        default: break;
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
        if (note && note->hdr.code == CDN_SELCHANGE) {
            // The old picture goes first, so a selection without a readable path or thumbnail
            // leaves none behind.
            DropPreview();
            char path[260] = "";
            if (SendMessageA(GetParent(dialog), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path)) >
                0) {
                // A damaged file, or one too large to decode, shows the empty frame.
                try {
                    previewBitmap = readIllustratorThumbnail(path);
                } catch (...) {
                    previewBitmap = nullptr;
                }
                setIllustratorPreview(previewBitmap);
            }
            // Repainted even without a new bitmap, to erase the previous picture.
            if (previewWindow)
                InvalidateRect(previewWindow, nullptr, TRUE);
        }
        return TRUE;
    }
    case WM_DESTROY:
        DropPreview();
        if (previewWindow)
            DestroyWindow(previewWindow);
        previewWindow = nullptr;
        return 0;
    default: return 0;
    }
}

bool qrFileDialog::openIllustrator(bool optionsDisabled, bool showLayerCycle, bool* openAsLayers, bool* layerCycle,
                                   bool* useIllustratorColors, bool* dismantleGroups, bool* moveToCenter,
                                   HWND owner)
{
    // These three are reset before the dialog opens and keep the values on cancel or with the
    // options disabled. The two layer flags serve as input and change only on an accepted choice.
    if (useIllustratorColors)
        *useIllustratorColors = false;
    if (dismantleGroups)
        *dismantleGroups = false;
    if (moveToCenter)
        *moveToCenter = true;
    IllustratorOptions block{openAsLayers && *openAsLayers,
                             layerCycle && *layerCycle,
                             false,
                             false,
                             true,
                             optionsDisabled,
                             showLayerCycle};
    std::string filter;
    AddFilter(filter, "Adobe Illustrator Files", "*.ai");
    AddFilter(filter, "All files", "*.*");
    filter += '\0';
    const bool chosen = runDialog(false, filter.c_str(), 1, MAKEINTRESOURCE(173), &qrFileDialog::illustratorHook,
                                  &block, nullptr, "ai", nullptr, kOpenFlags, nullptr, owner);
    illustratorOptions = nullptr;
    if (chosen && !optionsDisabled) {
        if (openAsLayers)
            *openAsLayers = block.openAsLayers;
        if (layerCycle)
            *layerCycle = block.layerCycle;
        if (useIllustratorColors)
            *useIllustratorColors = block.useIllustratorColors;
        if (dismantleGroups)
            *dismantleGroups = block.dismantleGroups;
        if (moveToCenter)
            *moveToCenter = block.moveToCenter;
    }
    return chosen;
}

// ---- qrFile ---------------------------------------------------------------------------------

qrFile::qrFile(qrFileDialog* reference) : reference_(reference), handle_(INVALID_HANDLE_VALUE)
{
}

qrFile::~qrFile()
{
    close();
}

void qrFile::close()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

// Answers 0 on success and -1 on failure. The file open before is closed first, even when the new
// call then fails.
int qrFile::open(int mode, bool readWrite)
{
    close();
    if (!reference_)
        return -1;
    // Mode is the index: 0 opens or creates, 1 needs an existing file, 2 empties or creates, 3
    // fails if the file exists.
    static const DWORD dispositions[4] = {OPEN_ALWAYS, OPEN_EXISTING, CREATE_ALWAYS, CREATE_NEW};
    if (mode < 0 || mode > 3)
        return -1;
    // The zero share mode keeps others from opening the file until close.
    handle_ = CreateFileA(reference_->path(), GENERIC_READ | (readWrite ? GENERIC_WRITE : 0), 0, nullptr,
                          dispositions[mode], FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle_ == INVALID_HANDLE_VALUE ? -1 : 0;
}

int qrFile::write(const void* bytes, int count)
{
    DWORD written = 0;
    if (handle_ == INVALID_HANDLE_VALUE || count < 0)
        return -1;
    // A partial write counts as failure, although some bytes may already be in the file.
    return WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr) &&
                   written == static_cast<DWORD>(count)
               ? 0
               : -1;
}

int qrFile::read(void* bytes, int count)
{
    DWORD got = 0;
    if (handle_ == INVALID_HANDLE_VALUE || count < 0)
        return -1;
    // Reading is all or nothing for the caller: asking for 10 bytes with 6 left answers -1, yet
    // those 6 are in the buffer and the file position has moved.
    return ReadFile(handle_, bytes, static_cast<DWORD>(count), &got, nullptr) && got == static_cast<DWORD>(count)
               ? 0
               : -1;
}

void qrFile::reset()
{
    reference_ = nullptr;
    handle_ = INVALID_HANDLE_VALUE;
}
