// The renderer diamond's records: the "APD1" attached-data record, whole or
// as its body, and the user diamond's cut records. The first byte picks the
// reader.
#include "FuzzSeeds.h"

#include "gemrender/Archive.h"
#include "gemrender/diamond/Diamond.h"
#include "gemrender/diamond/UserDiamond.h"
#include "gemrender/geometry/Body.h"

#include <cstdint>
#include <string>

// In the renderer's namespace rather than under a using-directive, which
// would reach the sources compiled after this one.
namespace gemrender {
namespace {

// Fuzzes the readers of attached-data and cut records. Seeds are made by writing objects to an
// Archive and putting a tag byte in front: 0 for an attachment record, 1 for its body, 2 for a cut
// record. The entry point takes the tag modulo 3, gives the rest to the matching reader, writes an
// accepted object back and checks the length against the size the object reports.
void addAttachments(DIAMOND& d)
{
    d.AddAttachment(std::make_unique<OpaqueAttachment>(7, "seven"));
    d.AddAttachment(std::make_unique<OpaqueAttachment>(23, std::string(40, 'x')));
    d.AddAttachment(std::make_unique<OpaqueAttachment>(2, ""));
}

}  // namespace

void WriteDiamondRecordSeeds(const std::string& dir)
{
    DIAMOND empty;
    DIAMOND full;
    addAttachments(full);
    for (const DIAMOND* d : {&empty, &full}) {
        const std::string name = d == &empty ? "empty" : "three";
        Archive record = Archive::Storing();
        d->WriteAttachmentRecord(record);
        // The counted constructor is needed because a literal holding just a zero byte would
        // convert to an empty string.
        VtFuzzWriteSeed(dir, "attachments-record-" + name, std::string(1, '\0') + record.Bytes());
        Archive body = Archive::Storing();
        d->WriteAttachmentBody(body);
        VtFuzzWriteSeed(dir, "attachments-body-" + name, std::string(1, '\1') + body.Bytes());
    }
    // A cut stone: a cube with its corners cut off.
    Body body;
    Body::MakeCube(body, 1);
    // The bits of k pick the corner: k = 5 gives the normal (1, -1, 1.2) / 1.8.
    for (int k = 0; k < 8; ++k)
        Body::CutByPlane(body, DEVORU(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1.2 : -1) / 1.8, -1.3, k);
    std::string error;
    std::unique_ptr<POLYHEDRON> stone = Body::ToPolyhedron(body, error);
    USERDIAMOND cut;
    if (stone && cut.BuildFromPolyhedron(stone.get(), true)) {
        cut.model.facetNames[0] = "table";
        addAttachments(cut);
        Archive record = Archive::Storing();
        cut.WriteRecord(record);
        VtFuzzWriteSeed(dir, "cut5-octagon", std::string(1, '\2') + record.Bytes());
        Archive cut1 = Archive::Storing();
        // This record is put together by hand, with zero-filled fields around the polyhedron and
        // an empty attachment record at the end.
        cut1.Write("CUT1");
        cut1.Write(std::string(4, '\0'));
        stone->write(cut1);
        cut1.Write(std::string(8, '\0'));
        DIAMOND().WriteAttachmentRecord(cut1);
        VtFuzzWriteSeed(dir, "cut1-octagon", std::string(1, '\2') + cut1.Bytes());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must come first: without a byte there is no tag, and size - 1 would wrap round.
    if (size == 0)
        return 0;
    Archive a = Archive::Loading(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string error;
    if (data[0] % 3 == 2) {
        USERDIAMOND cut;
        if (cut.ReadRecord(a, error)) {
            cut.RebuildPolyhedron();
            Archive back = Archive::Storing();
            cut.WriteRecord(back);
            // The trap makes the fuzzer report a size mismatch as a crash.
            if (back.Bytes().size() != cut.RecordSize())
                __builtin_trap();
        }
        return 0;
    }
    DIAMOND d;
    const bool read = data[0] % 3 == 0 ? d.ReadAttachmentRecord(a, error) : d.ReadAttachmentBody(a, error);
    if (read) {
        Archive back = Archive::Storing();
        d.WriteAttachmentRecord(back);
        // Input read as a bare body is also written back as a whole record, so one size check
        // serves both readers.
        if (back.Bytes().size() != d.AttachmentRecordSize())
            __builtin_trap();
    }
    return 0;
}

}  // namespace gemrender

void VtFuzzWriteSeeds(const std::string& dir)
{
    gemrender::WriteDiamondRecordSeeds(dir);
}
