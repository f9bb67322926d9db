#pragma once
// Chunk records of the open model kept in an "exd1" store: the program's
// version and the stone's placement (0x4005), the auxiliary polyhedra
// (0x4009) and the immersion bodies (0x400A). Each record is a version
// header of one section, a 32-bit length L and L bytes of the store.
//
// A writer fills its store when it is made; a reader fills it from the
// chunk and hands what it found to the model (placement at once, immersion
// bodies in AfterRead, auxiliary polyhedra in Apply). A length that is
// negative or beyond the chunk drops the record with a log line; a store
// the blob cannot fill ends the record's reading and changes nothing.

#include "viewer/gem/ExData.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class IVitrelModel;
class POLYHEDRON;
class SceneManager;
class TreeModel;

// Ids of the records' store entries.
enum : int {
    MISC_VERSION = 257,
    MISC_PLACEMENT = 258,
    MISC_PRODUCT = 259,
    AUX_POLYHEDRA = 3,          // ids 0, 1 and 2
    IMMERSION_ID_STEP = 10,     // body i: 10i polyhedron, 10i + 1 index, 10i + 2 name
    MISC_BUILD_NUMBER = 1341,
    MISC_PRODUCT_ID = 0x01000100,
};

constexpr double IMMERSION_DEFAULT_INDEX = 2.42;

// The common frame: the store, its reading into a bounded buffer and its
// writing behind the version header and length.
class ExDataChunkSerializer : public ISerializable {
public:
    ~ExDataChunkSerializer() override;
    ExDataChunkSerializer(const ExDataChunkSerializer&) = delete;
    ExDataChunkSerializer& operator=(const ExDataChunkSerializer&) = delete;

    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    void AfterRead() override {}
    void* GetKey() override { return nullptr; }
    void Release() override { delete this; }

    IExDataSerializer* Store() const { return store_; }

protected:
    explicit ExDataChunkSerializer(bool reading);
    // Reads the header, L and the blob and loads the store; false when the
    // record holds no usable store.
    bool ReadStore(IReadStream* stream);

    IExDataSerializer* store_;
    bool reading_;

private:
    std::vector<uint8_t> Blob();
    std::vector<uint8_t> buffer_;
};

class CMiscInfoSerializer final : public ExDataChunkSerializer {
public:
    // model may be null (no open model: no placement is stored or set).
    CMiscInfoSerializer(IVitrelModel* model, bool reading);
    int GetType() override { return CHUNK_MISC_INFO; }
    void Read(IReadStream* stream) override;

private:
    IVitrelModel* model_;
};

class CAuxModelSerializer final : public ExDataChunkSerializer {
public:
    // Writing without a model shows the internal error "AMS-001".
    CAuxModelSerializer(IVitrelModel* model, bool reading);
    ~CAuxModelSerializer() override;
    int GetType() override { return CHUNK_AUX_MODEL; }
    void Read(IReadStream* stream) override;
    // Hands the polyhedra read to the model, which then owns them.
    void Apply();

private:
    IVitrelModel* model_;
    std::array<POLYHEDRON*, AUX_POLYHEDRA> read_{};
};

class CImmersionDataSerializer final : public ExDataChunkSerializer {
public:
    CImmersionDataSerializer(IVitrelModel* model, bool reading);
    ~CImmersionDataSerializer() override;
    int GetType() override { return CHUNK_IMMERSION_DATA; }
    void Read(IReadStream* stream) override;
    // Sets the bodies read as the model's bodies 1, 2, ...
    void AfterRead() override;

    struct Item {
        std::string name;
        double refractiveIndex = IMMERSION_DEFAULT_INDEX;
        std::unique_ptr<POLYHEDRON> polyhedron;
    };
    const std::vector<Item>& Items() const { return items_; }

private:
    IVitrelModel* model_;
    std::vector<Item> items_;
};

// The scenes' cameras, the selected solution and the work mode (0x4007).
class CPositionSerializer final : public ISerializable {
public:
    // The tree of the workspace's document is the one whose selection is
    // stored and brought back.
    explicit CPositionSerializer(SceneManager* scenes);
    int GetType() override { return CHUNK_POSITION; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    // Applies the cameras and the work mode once the record was read whole;
    // a count or length that does not fit the chunk drops the record.
    void Read(IReadStream* stream) override;
    void AfterRead() override {}
    void* GetKey() override { return nullptr; }
    void Release() override { delete this; }

    // Shows the stored solution's item (selected, its first child marked)
    // and hides the other solution items.
    void SelectStoredItem();
    void* GetStoredKey() const { return storedKey_; }

private:
    TreeModel* Tree() const;
    // The engine solution of the selected item (through a diamond's or a
    // layer's parent); null when none.
    void* SelectedSolution() const;
    std::string Description() const;

    SceneManager* scenes_;
    int camerasRead_ = 0;
    void* storedKey_ = nullptr;
    int32_t storedWord_ = 0;
};

// The 16-byte version value of id 257: packed version, build, 0x0101.
std::array<uint8_t, 16> MiscVersionRecord(uint32_t packedVersion, uint16_t build);
