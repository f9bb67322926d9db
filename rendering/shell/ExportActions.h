// The two export actions other hosts call: Action1 writes the active stone
// with its inclusions to a ".tsm" file the user chooses (a "TITLE 02"
// container with the diamond chunk 9985 and the inclusion record 10005);
// Action2 adds the stone's inclusion record to a container the caller is
// writing.
#pragma once

#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <cstdint>
#include <functional>
#include <string>

class CVitrelStream;
class IVitrelAutomation;
class POLYHEDRON;

namespace rendering {

constexpr int32_t kActionOk = 0;
constexpr int32_t kActionFail = int32_t(0x80004005u);

// The diamond chunk: u32 416, u32 1, "CUT1", u32 0, the polyhedron's "POL1"
// record, f64 1.0, "APD1", u32 0. Reading does nothing.
class CDiamondUserSerializer : public ISerializable {
public:
    enum : int { kChunkType = 9985 };
    // The polyhedron is not owned.
    explicit CDiamondUserSerializer(POLYHEDRON* polyhedron) : polyhedron_(polyhedron) {}
    int GetType() override { return kChunkType; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    void Read(IReadStream*) override {}
    void AfterRead() override {}
    void* GetKey() override { return nullptr; }
    void Release() override { delete this; }

private:
    POLYHEDRON* polyhedron_;
};

// Where Action1 asks for the file; an empty answer is a cancel. The
// plug-in's own asks with a save dialog.
using ExportFileChooser = std::function<std::string()>;
void SetExportFileChooser(ExportFileChooser chooser);

int32_t RunAction1(IVitrelAutomation* automation);
int32_t RunAction2(IVitrelAutomation* automation, CVitrelStream* stream);

}  // namespace rendering
