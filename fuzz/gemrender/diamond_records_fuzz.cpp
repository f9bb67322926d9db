// The renderer diamond's records: the "APD1" attached-data record, whole or
// as its body. The first byte picks the reader.
#include "FuzzSeeds.h"

#include "gemrender/Archive.h"
#include "gemrender/diamond/Diamond.h"

#include <cstdint>
#include <string>

using namespace gemrender;

namespace {

void addAttachments(DIAMOND& d)
{
    d.AddAttachment(std::make_unique<OpaqueAttachment>(7, "seven"));
    d.AddAttachment(std::make_unique<OpaqueAttachment>(23, std::string(40, 'x')));
    d.AddAttachment(std::make_unique<OpaqueAttachment>(2, ""));
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    DIAMOND empty;
    DIAMOND full;
    addAttachments(full);
    for (const DIAMOND* d : {&empty, &full}) {
        const std::string name = d == &empty ? "empty" : "three";
        Archive record = Archive::Storing();
        d->WriteAttachmentRecord(record);
        VtFuzzWriteSeed(dir, "attachments-record-" + name, std::string(1, '\0') + record.Bytes());
        Archive body = Archive::Storing();
        d->WriteAttachmentBody(body);
        VtFuzzWriteSeed(dir, "attachments-body-" + name, std::string(1, '\1') + body.Bytes());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Archive a = Archive::Loading(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    DIAMOND d;
    std::string error;
    const bool read = data[0] % 2 == 0 ? d.ReadAttachmentRecord(a, error) : d.ReadAttachmentBody(a, error);
    if (read) {
        Archive back = Archive::Storing();
        d.WriteAttachmentRecord(back);
        if (back.Bytes().size() != d.AttachmentRecordSize())
            __builtin_trap();
    }
    return 0;
}
