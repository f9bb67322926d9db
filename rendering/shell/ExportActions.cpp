/*
 * Exports a stone and its inclusions, either to a file of its own or into a container the caller
 * is writing. Both public actions go through runAction, which checks its arguments, obtains the
 * solution interface and the active diamond, and then branches on the mode. The file branch
 * gathers a diamond chunk and an inclusion chunk in memory before touching the disk; the stream
 * branch adds just the inclusion chunk. Failures become a message and a status, and the references
 * taken on the way are released at the end of runAction.
 */
#include "rendering/shell/ExportActions.h"

#include "mainlib/Stream.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "platform/Paths.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/inclusions/VitrelStreamLt.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/automation/VitrelSolutionContract.h"
#include "viewer/gem/MemFile.h"

#include <wx/filedlg.h>

#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

namespace rendering {

namespace {

// The engine's stream over a chunk's write face: the polyhedron writes its
// record through it.
class WriteFaceStream : public STREAM {
public:
    explicit WriteFaceStream(IWriteStream* out) : out_(out) {}
    int read(void*, int) override { throw std::logic_error("write-only stream"); }
    int readObjectRef(OBJECT*&) override { throw std::logic_error("write-only stream"); }
    int write(const void* data, int n) override
    {
        // With a null out_ the bytes are dropped but still reported as written, so the
        // polyhedron's code runs the same with no target behind it.
        if (out_)
            out_->RawWrite(data, n);
        return n;
    }
    // A reference is written as four zero bytes, whatever object it points to; the object itself
    // does not go into the record.
    int writeObjectRef(const OBJECT*) override { return write("\0\0\0\0", 4); }
    int skip(int) override { throw std::logic_error("write-only stream"); }

private:
    IWriteStream* out_;
};

// The four bytes go out in the machine's own byte order.
void putU32(IWriteStream* stream, uint32_t value) { stream->RawWrite(&value, 4); }

ExportFileChooser& chooser()
{
    // One chooser for the whole process, empty until SetExportFileChooser fills it; an empty one
    // makes askForFile fall back to the dialog.
    static ExportFileChooser current;
    return current;
}

std::string askForFile()
{
    if (chooser())
        return chooser()();
    wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, "Tessimor files (*.tsm)|*.tsm",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::string();
    std::string path = dialog.GetPath().ToStdString();
    // The length is tested first because size() - 4 would wrap for a shorter path and compare
    // would throw. "stone" becomes "stone.tsm"; "stone.tsm" stays as it is.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".tsm") != 0)
        path += ".tsm";
    return path;
}

// The stone's inclusion record for the caller's stream, which releases it
// after writing.
int32_t addInclusionChunk(IVitrelDiamondAutomation* diamond, CVitrelStream& stream)
{
    auto* record = new CInclusionsSerializer();
    // Until AddChunk takes the record it belongs to this function, so a refused export has to
    // release it here.
    if (!GetInclusionTextureRegionManager().ExportInclusions(record, diamond, 1)) {
        record->Release();
        return kActionFail;
    }
    stream.AddChunk(record);
    return kActionOk;
}

int32_t writeFile(IVitrelDiamondAutomation* diamond, const std::string& path)
{
    IPolyhedronPtr* handle = diamond->GetPolyhedron();
    ::POLYHEDRON* polyhedron = handle ? handle->Get() : nullptr;
    // Nothing to export is told to the user but answered as success. The handle may exist without
    // a polyhedron, and then it still has to be destroyed.
    if (!polyhedron) {
        ShowMessage("No valid solution/polished diamond to export was received.");
        if (handle)
            handle->Destroy();
        return kActionOk;
    }
    // The container is made in memory and put in place of the file only
    // when whole, so a failed export leaves the old file as it was.
    CMemFile file;
    CVitrelStreamLt stream(file, 1);
    int32_t result = kActionOk;
    try {
        // This chunk only borrows the polyhedron, which stays valid as long as handle does.
        stream.AddChunk(new CDiamondUserSerializer(polyhedron));
        result = addInclusionChunk(diamond, stream);
        // Both chunks must be in the stream before WriteFile; if the inclusions fail, neither the
        // container nor the file on disk is written.
        if (result == kActionOk) {
            stream.WriteFile();
            const std::vector<uint8_t>& bytes = file.bytes();
            if (!platform::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                  bytes.size()))) {
                ShowMessage("The file " + path + " could not be written.");
                result = kActionFail;
            }
        }
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        result = kActionFail;
    }
    // The chunks go before the handle, because the diamond chunk still points at the handle's
    // polyhedron. Success, failure and a caught exception all come through here.
    stream.ReleaseChunks();
    handle->Destroy();
    return result;
}

int32_t runAction(int mode, IVitrelAutomation* automation, CVitrelStream* stream)
{
    if (!automation) {
        ShowMessage("Error: No Automation server was received!");
        return kActionFail;
    }
    if (mode == 1 && !stream) {
        ShowMessage("Error: No Stream object was received!");
        return kActionFail;
    }
    void* face = nullptr;
    if (!automation->GetInterface(IID_IVitrelSolutionAutomation, &face) || !face) {
        ShowMessage("Error QueryInterface for IVitrelSolutionAutomation failed");
        return kActionFail;
    }
    auto* solutions = static_cast<IVitrelSolutionAutomation*>(face);
    // Balanced by the Release at the end, which is why the code below sets result and does not
    // return early.
    solutions->AddRef();
    int32_t result = kActionFail;
    // Declared outside the try so that it can be released after an exception too.
    IVitrelDiamondAutomation* diamond = nullptr;
    try {
        if (!GetInclusionTextureRegionManager().HasAllInterfaces()) {
            ShowMessage("Error acquiring necessary interfaces.");
        } else if (!(diamond = solutions->GetActiveDiamond())) {
            ShowMessage("No active item. Please activate a solution/polished diamond to export.");
            result = kActionOk;
        } else if (mode == 1) {
            result = addInclusionChunk(diamond, *stream);
        } else if (mode == 0) {
            const std::string path = askForFile();
            // A cancelled choice counts as a failure, unlike a missing active stone, which is
            // answered with kActionOk.
            result = path.empty() ? kActionFail : writeFile(diamond, path);
        }
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        result = kActionFail;
    }
    if (diamond)
        diamond->Release();
    solutions->Release();
    return result;
}

}  // namespace

int CDiamondUserSerializer::GetSize(IWriteStream* stream)
{
    WriteFaceStream engine(stream);
    // The 32 bytes are the fixed fields of Write: four of 4 bytes before the polyhedron (16), then
    // 8 + 4 + 4 after it (16). Change both methods together.
    return polyhedron_ ? polyhedron_->getSize(engine) + 32 : 32;
}

void CDiamondUserSerializer::Write(IWriteStream* stream)
{
    WriteFaceStream engine(stream);
    putU32(stream, 416);
    putU32(stream, 1);
    stream->RawWrite("CUT1", 4);
    putU32(stream, 0);
    // Without a polyhedron the record is just the fixed fields, which matches the 32 that GetSize
    // answers.
    if (polyhedron_)
        polyhedron_->write(engine);
    const double one = 1.0;
    stream->RawWrite(&one, 8);
    stream->RawWrite("APD1", 4);
    putU32(stream, 0);
}

// The parameter hides the function of the same name, hence the qualified call. Setting an empty
// function brings the dialog back.
void SetExportFileChooser(ExportFileChooser chooser) { rendering::chooser() = std::move(chooser); }

int32_t RunAction1(IVitrelAutomation* automation) { return runAction(0, automation, nullptr); }

int32_t RunAction2(IVitrelAutomation* automation, CVitrelStream* stream) { return runAction(1, automation, stream); }

}  // namespace rendering
