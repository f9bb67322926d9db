// The inclusion chunks (viewer inclusions, older inclusion records and
// allocation states) in a project container, read as the loader reads
// them; the inclusions read are taken and freed.
#include "FuzzSeeds.h"

#include "CubePolyhedron.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/InclusionChunks.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads the inclusion and allocation chunks of a container, takes the inclusions out of their
// serializers and frees them. The vectors are declared outside the try, so what they hold can
// still be freed after a stream exception. Chunks of other types get a null serializer. The seed
// is written from three linked containers, each behind an inclusion of its own, with one
// allocation state over all three.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetGemLogSink([](const std::string&) {});
    SetMessageBoxPresenter([](const std::string&, const std::string&, int) { return IDOK; });
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CVitrelStream in(file, 0);
    std::vector<C3DInclusionSerializer*> inclusions;
    std::vector<MMEInclusion> older;
    std::vector<CKavemVitrelInclusion*> taken;
    try {
        if (in.ReadHeader()) {
            AttachChunkSerializers(in, [&](int type) -> ISerializable* {
                switch (type) {
                case CHUNK_3D_INCLUSION:
                case CHUNK_3D_INCLUSION_ALTERNATE:
                    inclusions.push_back(new C3DInclusionSerializer(nullptr, type));
                    return inclusions.back();
                case CHUNK_MME_INCLUSIONS:
                    return new CMMEInclusionLoader(&older);
                case CHUNK_ALLOCATION_STATE:
                    return new CAllocationStateSerializer();
                default:
                    return nullptr;
                }
            });
            in.ReadChunks();
            // Waits until ReadChunks has returned, but has to come before ForEachChunkFinish,
            // while the serializers are still there. Serializers whose chunk was not read are
            // passed over, and if the read throws, nothing is taken.
            for (C3DInclusionSerializer* s : inclusions)
                if (s->WasRead())
                    taken.push_back(s->TakeInclusion());
        }
    } catch (const CVitrelStreamException&) {
    }
    in.ForEachChunkFinish();
    for (CKavemVitrelInclusion* inclusion : taken) {
        // The container is reached through the inclusion, so it goes first, before the reference
        // that keeps the inclusion alive is dropped.
        delete inclusion->getContainer();
        inclusion->Release();
    }
    for (MMEInclusion& entry : older)
        delete entry.container;
    SetMessageBoxPresenter(nullptr);
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    // These containers are locals, so the end of this function releases the inclusions alone and
    // does not delete the containers, unlike the input function.
    C3DInclusionContainer parent, child, part;
    // The parent carries names, raw data, a range, a contour and a dividing plane as well as its
    // links, so that one seed reaches many optional parts of the record.
    parent.SetInclusion(MakeViewerInclusion(INCLUSION_CONVEX, cube.get()));
    parent.SetName("Feather");
    parent.SetAuxText1("text");
    parent.SetUserData("user", 4);
    parent.SetCustomParameter(&PARAMETER_EXTRA_BLOB, "data", 4);
    parent.SetRange(0.1, 0.2);
    auto* contour = new InclusionPhotoContour();
    contour->name = "front";
    contour->figure->AddPoint(1, 2, -1);
    contour->block = {1, 2, 3};
    parent.AddContour(contour);
    parent.SetGeometryState(GEOMETRY_DIVIDED);
    parent.AddChild(&child);
    parent.AddPart(&part);
    parent.AddPlane(new DividingPlane{PLANE(DEVORU(0, 0, 1), 0.5), DEVORU(1, 0, 0), 2});
    child.SetInclusion(MakeViewerInclusion(INCLUSION_NON_CONVEX, cube.get()));
    child.SetInAlternateSet(true);
    part.SetGeometryState(GEOMETRY_PART);

    std::vector<CKavemVitrelInclusion*> inclusions;
    for (C3DInclusionContainer* c : {&parent, &child, &part})
        inclusions.push_back(new CKavemVitrelInclusion(c));
    CMemFile file;
    {
        // The writing stream ends with this scope, ahead of the release of the inclusions that its
        // serializers were given.
        CVitrelStream out(file, CVitrelStream::STATE_WRITE);
        for (CKavemVitrelInclusion* inclusion : inclusions)
            out.AddChunk(new C3DInclusionSerializer(inclusion, 0));
        // The state takes a vector of base pointers, so the list is converted element by element.
        out.AddChunk(new CAllocationStateSerializer(
            std::vector<Kavem::Inclusion*>(inclusions.begin(), inclusions.end())));
        out.WriteFile();
        out.ForEachChunkFinish();
    }
    VtFuzzWriteSeed(dir, "inclusions", file.bytes());
    for (CKavemVitrelInclusion* inclusion : inclusions)
        inclusion->Release();
}
