#pragma once
// The chunks of an engine model in the viewer's project container: the
// model record (0x4000), the scanned-model record (0x4002) and the factory
// that makes a serializer for each chunk of a project being read (these
// two, solutions 0x4001 and 0x1A00, inclusions 0x4003). Main thread only.
//
// Model chunk: a 2-section version header (facet section newest), the
// facet count and words, the name, the marking panel's record with its
// size, a chunk reference to the scanned model. Scanned-model chunk: a
// 1-section header, three role bytes (byte i: bit i when slot i's figure
// is stored there, bit j > i when slot j shares it), then per stored
// figure its type, size and record.
//
// Nested records are held to their stored sizes; a size beyond the chunk
// or a record that overruns its size is the container's error (code 6),
// and a failed chunk leaves its model or scanned model as it was.

#include "KavemApi.h"
#include "Geometry/numeric/streams/Serializable.h"
// After Serializable.h, which it needs.
#include "api/KavemModelImp.h"

#include <cstdint>
#include <vector>

namespace Kavem {

class FigureHolder;
class InclusionImp;
class KavemModelImp;
class ModelRecordFactory;
class ScannedModelImp;
class SolutionImp;

// Figure type codes in a scanned-model chunk.
enum : int32_t {
    FIGURE_CODE_DIAMOND = 2561,
    FIGURE_CODE_OCTAHEDRON = 2562,
    FIGURE_CODE_POLYHEDRON = 2563,
};

class KAVEM_API ModelRecord : public ISerializable {
public:
    explicit ModelRecord(KavemModelImp* model);
    ~ModelRecord() override;
    ModelRecord(const ModelRecord&) = delete;
    ModelRecord& operator=(const ModelRecord&) = delete;

    int GetType() override { return CHUNK_ENGINE_MODEL; }
    // The model's name.
    const char* Reserved() override;
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    // A header without sections changes nothing but the facet
    // description, which it clears.
    void Read(IReadStream* stream) override;
    // Hands the model what was read: the scanned model, then the solutions
    // and inclusions the factory made, in order.
    void AfterRead() override;
    void* GetKey() override;
    // The embedded record of a factory frees the factory with it.
    void Release() override;

    KavemModelImp* model() const { return model_; }
    const std::vector<SolutionImp*>& solutionsRead() const { return solutionsRead_; }
    const std::vector<InclusionImp*>& inclusionsRead() const { return inclusionsRead_; }

private:
    friend class ModelRecordFactory;

    KavemModelImp* model_;
    std::vector<SolutionImp*> solutionsRead_;    // not referenced: their serializers hold them
    std::vector<InclusionImp*> inclusionsRead_;  // likewise
    ScannedModelImp* scannedRead_ = nullptr;     // likewise, its record
    ModelRecordFactory* owner_ = nullptr;        // set on a factory's embedded record
};

// Holds one reference on its scanned model until Release.
class KAVEM_API ScannedModelRecord final : public ISerializable {
public:
    // Takes a reference on the scanned model.
    explicit ScannedModelRecord(ScannedModelImp* scanned);
    // Over a new empty scanned model, for a chunk being read.
    ScannedModelRecord();
    ~ScannedModelRecord() override;
    ScannedModelRecord(const ScannedModelRecord&) = delete;
    ScannedModelRecord& operator=(const ScannedModelRecord&) = delete;

    int GetType() override { return CHUNK_ENGINE_SCANNED_MODEL; }
    const char* Reserved() override { return "Scanned Model"; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    // The figures go into the slots only when every stored figure was read;
    // a figure of an unknown type is skipped by its size.
    void Read(IReadStream* stream) override;
    void AfterRead() override {}
    void* GetKey() override;
    void Release() override { delete this; }

    ScannedModelImp* scannedModel() const { return scanned_; }

    // The scanned model of a live scanned-model record whose key this is;
    // null for any other key (a chunk reference to a chunk of another kind).
    static ScannedModelImp* FromKey(const void* key);
    // The key under which a scanned model's chunk is registered.
    static void* KeyOf(ScannedModelImp* scanned);

private:
    ScannedModelImp* scanned_;
};

// The serializers of a model's chunks. Lives inside its embedded model
// record: releasing that record frees the factory.
class KAVEM_API ModelRecordFactory final : public ISerializableFactory {
public:
    explicit ModelRecordFactory(KavemModelImp* model);
    ModelRecordFactory(const ModelRecordFactory&) = delete;
    ModelRecordFactory& operator=(const ModelRecordFactory&) = delete;
    ~ModelRecordFactory() = default;

    // 0x4000: the embedded record the first time, a new record over the
    // model after that; 0x4001 and 0x1A00: a solution serializer, 0x4003:
    // an inclusion serializer, each over a new object whose key joins the
    // embedded record's lists; 0x4002: a scanned-model record over a new
    // empty scanned model; any other type: null.
    ISerializable* create(int chunkType) override;

    ModelRecord& embedded() { return embedded_; }

private:
    ModelRecord embedded_;
    bool handedOut_ = false;
};

// What the model answers for IID_ISerializable and IID_ISerializableFactory.
KAVEM_API ISerializable* MakeModelRecord(KavemModelImp* model);
KAVEM_API ISerializableFactory* MakeModelRecordFactory(KavemModelImp* model);

}  // namespace Kavem
