// The rendering document's readers: its saved state and the plug-in's
// rendering container. The first byte picks the reader.
#include "FuzzSeeds.h"

#include "rendering/scene/BuiltInBlob.h"
#include "rendering/common/Message.h"
#include "rendering/view/RenderingDoc.h"

#include <cstdint>
#include <string>

namespace {

// One document is made on first use and serves the seeds and every input, so what one input leaves
// in it is there for the next. The reference taken at its making is not given back here, which
// keeps it for the whole run. Even first bytes go to the saved state reader, odd ones to the
// container reader.
rendering::CRenderingDoc* document()
{
    static rendering::CRenderingDoc* doc = [] {
        auto* d = new rendering::CRenderingDoc(nullptr);
        d->AddRef();
        return d;
    }();
    return doc;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string state = document()->WriteSavedState();
    VtFuzzWriteSeed(dir, "saved-state", VtFuzzTagged(0, state.data(), state.size()));
    size_t size = 0;
    const unsigned char* data = nullptr;
    if (gemrender::FindBuiltInBlob(1, size, data))
        VtFuzzWriteSeed(dir, "built-in-container", VtFuzzTagged(1, data, size));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Messages are swallowed while a reader runs; the empty presenter set afterwards takes this
    // one out again.
    rendering::SetMessagePresenter([](const std::string&) {});
    if (data[0] % 2 == 0)
        document()->ReadSavedState(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    else
        document()->ReadRenderingContainer(data + 1, size - 1);
    rendering::SetMessagePresenter({});
    return 0;
}
