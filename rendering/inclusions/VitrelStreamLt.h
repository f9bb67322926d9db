// The rendering plug-in's container stream: the viewer's "TITLE 02"
// container and plain byte stream, without scrambling, raising the
// plug-in's own stream error.
#pragma once

#include "viewer/gem/VitrelStream.h"

#include <cstddef>

namespace rendering {

// The plug-in's stream error; its message is "Generic stream error." for
// every code. Codes as the viewer's container uses them, and 6 for a chunk
// that wrote other than its size.
class CVitrelStreamException : public ::CVitrelStreamException {
public:
    explicit CVitrelStreamException(int code) : ::CVitrelStreamException(code) {}
    const char* what() const noexcept override { return kMessage; }
    // The message into buffer; false (nothing written) when it does not fit
    // with its terminator.
    bool GetErrorMessage(char* buffer, size_t size) const;

    static constexpr const char* kMessage = "Generic stream error.";
};

class CVitrelStreamLt : public CVitrelStream {
public:
    // Mode 1 writes; any other value reads. The file is not owned.
    CVitrelStreamLt(CFile& file, int mode);

    // True in the read state with a directory; else code 1.
    bool CheckReadReady() { return CheckReadState(0, 0); }
    std::vector<ChunkTableEntry>& GetChunkList() { return GetChunkTable(); }
    // Releases every registered serializer.
    void ReleaseChunks() { ForEachChunkFinish(); }

protected:
    [[noreturn]] void Raise(int code) override;
};

}  // namespace rendering
