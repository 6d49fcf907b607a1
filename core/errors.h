// Failures that travel through the program as exceptions, thrown by value.
//
// Every kind of value the code throws, who throws it and who catches it:
//
//   eBaseError            general failures; the images throw eBaseErrorUnsupportedPixels.
//                         Caught by the host-call guard (DimensiatorEntry: "Unable to
//                         complete the operation. (*1)", result 4) and the editor's guard
//                         (EditorApp::runGuarded: "... (*5)").
//   eDimenError           numbered program errors, the number shown to the user (any int
//                         converts with a cast: eDimenError(208)).  Caught by the same two
//                         guards ("Fatal Dimensiator error (%d) occurred during operation.",
//                         result 512 at the host).
//   std::bad_alloc        a failed allocation, thrown as OutOfMemoryError by
//                         ThrowOutOfMemory (and by operator new).  Caught where a large buffer
//                         can be done without (images, samplers, bitmaps, the undo recorder,
//                         which empties its history); otherwise by the guards' catch-all.
//   ArrayRangeError       qrqrArray<T>::at outside 0 .. count - 1 (a std::out_of_range).
//                         Caught by the guards' catch-all.
//   long                  a host error code (PF_Err_*), thrown by the host bridge when a host
//                         callback or suite fails (EffectEntry's missing suite, Do Dialog,
//                         the composition's cameras and lights), after it records the code
//                         as the command's result.  The registration with the host and
//                         the composition's cameras and lights (per layer) catch their own;
//                         otherwise the host-call guard's catch-all answers with the
//                         recorded code.
//   int                   a status inside the editor and toolkit: kBitmapNotMade when a
//                         bitmap's pixels cannot be made (qrBitmap's constructor, the render
//                         view's own bitmaps).  Caught by the toolkit's bitmap access (which
//                         answers null); otherwise by the guards' catch-all.
//   const char*           an OpenGL failure, the text "OpenGL Error. Unable to proceed."
//                         (render/GLContexts.cpp, after the message is shown).  Caught by the
//                         guards' catch-all.
//   OperationCancelled    a long mesh build stopped through the progress hook
//                         (objects/SceneObject.h), which polls the render's abort state: the
//                         host's abort or the render keys.  Caught by the host's frame render
//                         (answering the host's abort code) and the render views' own catches;
//                         otherwise by the guards' catch-all.
//   SceneParentError      a re-parent onto a missing node, the node itself or a descendant
//                         (scene/SceneItem.h); nothing has changed.  Editing code that
//                         records undo asks acceptsParent first and refuses the edit, so it
//                         is not thrown there; otherwise the guards' catch-all.
//
// Code that holds resources between a throw and a guard catches with catch (...),
// releases them and throws on.
#pragma once

#include <new>
#include <stdexcept>

// General failures.  The images throw eBaseErrorUnsupportedPixels for a pixel
// description they cannot hold.
enum eBaseError : int { eBaseErrorGeneral = 1, eBaseErrorUnsupportedPixels = 101 };

// Numbered program errors; the number is shown to the user.
enum eDimenError : int {
    eDimenErrorNoEditorServices = 1,  // an effect instance is set up before the editor's services are installed
    eDimenErrorNotAGroup = 208        // an object-set name names an item that is not a group
};

// Thrown as an int when a bitmap's pixels cannot be made.
constexpr int kBitmapNotMade = -1;

// The standard allocation failure, reporting "bad allocation".
class OutOfMemoryError : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// Throws OutOfMemoryError (a std::bad_alloc whose what() is "bad allocation").
[[noreturn]] void ThrowOutOfMemory();

// What new (std::nothrow) just made, or the out-of-memory failure when it made nothing.
template <class T>
T* Made(T* made)
{
    if (!made)
        ThrowOutOfMemory();
    return made;
}

// Thrown by qrqrArray<T>::at for an index outside 0 .. count - 1, after the two
// console lines.  The array is left untouched.
class ArrayRangeError : public std::out_of_range {
public:
    explicit ArrayRangeError(int index);
    int index() const noexcept { return index_; }

private:
    int index_;
};
