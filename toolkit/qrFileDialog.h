// A file reference (full path, file name, folder, directory search) and the front end of the
// open and save dialogs through which the user chooses files.
#pragma once

#include "core/FilePath.h"
#include "platform/win/win32.h"

class qrFileDialog {
public:
    // With true, the reference names the plug-in's own file.
    explicit qrFileDialog(bool ownFile = false);
    explicit qrFileDialog(const char* path);
    // Path, file name and folder are copied; no search.
    qrFileDialog(const qrFileDialog& other);
    qrFileDialog& operator=(const qrFileDialog& other);

    virtual ~qrFileDialog();
    // The Illustrator open dialog with its import options and the preview of the file under the
    // cursor.  openAsLayers and layerCycle go in and come back; the other three come back (false,
    // false and true unless the user changes them).  With optionsDisabled the boxes are greyed
    // and no option is read back; without showLayerCycle the layer-cycle box is hidden.
    virtual bool openIllustrator(bool optionsDisabled, bool showLayerCycle, bool* openAsLayers, bool* layerCycle,
                                 bool* useIllustratorColors, bool* dismantleGroups, bool* moveToCenter,
                                 HWND owner);
    // The Illustrator dialog's hook procedure.
    static UINT_PTR CALLBACK illustratorHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // Filters from the file-type table in the given order (the first preselected).  False with
    // the reference cleared after Cancel; false and the reference untouched with no types.
    virtual bool openFile(int count, const int* types, const char* prompt);
    virtual bool openFileWithExtra(int count, const int* types, const char* prompt, int unused);
    virtual bool locateFile(int count, const int* types, const char* title, bool* skipAll);
    virtual bool saveFile(int count, const int* types, const char* prompt, const char* initialName,
                          int* chosenType, int* position);
    virtual void enterFolder(const char* name);
    virtual void setFileName(const char* name);
    virtual bool exists() const;
    virtual const char* path() const { return path_; }
    virtual const char* fileName() const { return fileName_; }
    virtual const char* folder() const { return folder_; }
    virtual bool findFirst(int type);
    virtual bool findNext();
    virtual void clear();
    virtual void endSearch();
    virtual void splitPath();
    virtual void rebuildPath();
    virtual void ensureTrailingBackslash();
    virtual const char* searchExtension(int type);

    bool importModel(int formatNumber, double* scale, bool* moveToCenter);
    bool exportModel(const char* prompt, int formatNumber, int* objects, int* quality, bool* bake, double* scale,
                     bool draftLabels);
    void getFilePath(FilePath& out) const;
    // Sets the path (refused, the reference unchanged, when longer than 259 characters).
    bool setPath(const char* path);

    // The file-type table (0 to 25) and the model table (positions 0 to 7).
    static const char* typeName(int type);
    static const char* typePattern(int type);
    static const char* modelName(int position);
    static const char* modelPattern(int position);
    static int modelFormat(int position);

private:
    bool runDialog(bool save, const char* filter, int filterIndex, const char* templateId, LPOFNHOOKPROC hook,
                   void* data, const char* title, const char* defaultExtension, const char* initialName,
                   DWORD flags, int* chosenIndex, HWND owner = nullptr);

    char path_[260];
    char fileName_[260];
    char folder_[260];
    HANDLE searchHandle_;
    char foundName_[260];
    bool firstReported_;
};

// A file handle over a reference.
class qrFile {
public:
    explicit qrFile(qrFileDialog* reference);
    virtual ~qrFile();
    // mode 0 open always, 1 open existing, 2 create always, 3 create new; 0 or -1.
    virtual int open(int mode, bool readWrite);
    virtual int write(const void* bytes, int count);
    virtual int read(void* bytes, int count);
    virtual void reset();
    void close();

private:
    qrFileDialog* reference_;
    HANDLE handle_;
};
