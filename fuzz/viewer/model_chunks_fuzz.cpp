// The open model's chunk records (version and placement, auxiliary
// polyhedra, immersion bodies) in a project container, read without a
// model: the store and every polyhedron block are still parsed; the
// position record over a scene manager without scenes or workspace.
#include "FuzzSeeds.h"

#include "CubePolyhedron.h"
#include "viewer/gem/ModelChunks.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/scene/SceneManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads four kinds of model record with no model behind them: three serializers get a null model,
// and the position serializer gets a local scene manager to which nothing is added. The auxiliary
// record is applied in a second step once all chunks are read, so its pointer is kept. The seed
// holds one chunk of each kind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetGemLogSink([](const std::string&) {});
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CVitrelStream in(file, 0);
    CAuxModelSerializer* aux = nullptr;
    SceneManager scenes;
    try {
        if (in.ReadHeader()) {
            AttachChunkSerializers(in, [&](int type) -> ISerializable* {
                switch (type) {
                case CHUNK_MISC_INFO:
                    return new CMiscInfoSerializer(nullptr, true);
                case CHUNK_AUX_MODEL:
                    // A second chunk of this type overwrites the pointer, so Apply then runs on
                    // the later one alone.
                    return aux = new CAuxModelSerializer(nullptr, true);
                case CHUNK_IMMERSION_DATA:
                    return new CImmersionDataSerializer(nullptr, true);
                case CHUNK_POSITION:
                    return new CPositionSerializer(&scenes);
                default:
                    return nullptr;
                }
            });
            in.ReadChunks();
            // Has to come before ForEachChunkFinish, while the serializer is still there. The
            // pointer stays null when the container has no such chunk.
            if (aux)
                aux->Apply();
        }
    } catch (const CVitrelStreamException&) {
    }
    in.ForEachChunkFinish();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    CMemFile block;
    {
        // Writes the polyhedron record bare, with no container header around it. The same bytes
        // then serve as the blob of the auxiliary store and as both blobs of the immersion store.
        CVitrelStream raw(block, CVitrelStream::STATE_WRITE);
        WritePolyhedronRecord(cube.get(), &raw);
    }
    auto* misc = new CMiscInfoSerializer(nullptr, false);
    auto* aux = new CAuxModelSerializer(nullptr, true);
    aux->Store()->SetBlob(1, block.bytes().data(), static_cast<int>(block.bytes().size()));
    auto* immersion = new CImmersionDataSerializer(nullptr, false);
    immersion->Store()->SetBlob(10, block.bytes().data(), static_cast<int>(block.bytes().size()));
    immersion->Store()->SetDouble(11, 1.5);
    immersion->Store()->SetText(12, "oil");
    immersion->Store()->SetBlob(20, block.bytes().data(), static_cast<int>(block.bytes().size()));

    CMemFile file;
    CVitrelStream out(file, CVitrelStream::STATE_WRITE);
    out.AddChunk(misc);
    out.AddChunk(aux);
    out.AddChunk(immersion);
    out.AddChunk(new CPositionSerializer(nullptr));
    out.WriteFile();
    out.ForEachChunkFinish();
    VtFuzzWriteSeed(dir, "model_records", file.bytes());
}
