// WAV files read by the AVI writer: the input is the file, given both as a
// memory image and as a file name, to a writer with a video frame already in
// it.
#include "fuzz/FuzzSupport.h"
#include "images/AviWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string movie = fuzz::ScratchFolder() + "/movie.avi";
    AviWriter* writer = createAviWriter(movie.c_str(), 40, nullptr);
    if (!writer)
        return 0;
    addAviWav(writer, data, SND_MEMORY, static_cast<DWORD>(size));
    const std::string wav = fuzz::WriteInput("input.wav", data, size);
    addAviWav(writer, wav.c_str(), SND_FILENAME);
    closeAviWriter(writer);
    return 0;
}
