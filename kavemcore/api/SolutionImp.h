#pragma once
// SolutionImp: the API solution over one MARKING, mirroring its stored
// diamonds and layers as API objects, and its two chunk serializers for
// the viewer's project container (0x4001, and 0x1A00 read through the
// marking adaptor). Main thread only.
//
// An object whose record leaves the marking (removal, replacement by
// setOptimizationSolution, the solution's end) is detached, not deleted:
// its record pointer is dropped, the solution stops observing it and
// releases its reference, and a host that still holds one keeps a valid
// object with neutral answers until its own release.

#include "KavemApi.h"
#include "Marking/solution/Marking.h"
#include "api/KavemNames.h"
#include "api/SubjectImpl.h"
#include "Geometry/numeric/streams/Serializable.h"

#include <string>
#include <vector>

class FIGURE_ENTRY;

namespace Kavem {

class DiamondImp;
class LayerImp;
class MessageSolutionWasChanged;

KAVEM_API extern const GUID IID_ISerializable;  // {82AEF648-009E-4E5E-9FCA-E10958687C17}

class KAVEM_API SolutionImp : public IKavemSubjectImpl<Solution>, public MARKING_OWNER {
public:
    // Over the marking (deleted with the solution when owned), named after
    // its diamonds' cut names, unique in modelNames (may be null).
    SolutionImp(MARKING* marking, FIGURE_ENTRY* layerSource, NameChecker* modelNames, bool ownsMarking);
    // For reading a chunk: a new empty marking of its own, no name.
    SolutionImp();

    // IID_ISerializable: a new SerializableSolution (the caller releases
    // it).
    bool queryOwn(const GUID& id, void** out) override;

    void getName(String& out) const;
    // Equal names do nothing; a name the model's checker refuses throws
    // ErrNameNotUnique with nothing changed.
    void setName(const char* text);
    // Snapshots, handed out with one reference.
    OneWayIterator<Diamond*>* getDiamonds() const;
    OneWayIterator<Layer*>* getLayers() const;
    void updateName();
    KavemOptimizationSolution* getOptimizationSolution() override;
    void setOptimizationSolution(KavemOptimizationSolution* solution) override;
    int reserved() const { return 1; }
    // False without a colour; otherwise the palette colour, red low.
    bool getColour(uint32_t* out) const;
    void setColour(bool use, uint32_t colour);
    // The layers are rebuilt over the new source; no message.
    void setLayerSource(FIGURE_ENTRY* source);
    // The model lets the solution go (a host may still hold it): its name
    // leaves the model's checker, and a marking that is not its own leaves
    // it too (diamonds and layers dropped; it goes on over an empty marking
    // of its own).
    void leaveModel();
    // The name read from a chunk is reserved in the model's checker, which
    // hears of later renames.
    void reserveNameIn(NameCheckerImp& names);

    MARKING* marking() const { return marking_; }
    int diamondCount() const { return static_cast<int>(diamonds_.size()); }
    int layerCount() const { return static_cast<int>(layers_.size()); }
    DiamondImp* diamond(int i) const { return diamonds_[i]; }
    LayerImp* layer(int i) const { return layers_[i]; }
    // Sets the name as read from a chunk, outside any checker.
    void setStoredName(const char* text) { name_ = text ? text : ""; }
    const std::string& name() const { return name_; }

    // MARKING_OWNER
    void diamondAdded(DIAMOND_STORAGE* diamond) override;
    void diamondRemoved(DIAMOND_STORAGE* diamond) override;
    void layerAdded(OBJECT_LAYER* layer) override;
    void layerRemoved(OBJECT_LAYER* layer) override;

protected:
    ~SolutionImp() override;

private:
    class TransportNotification final : public IObserver {
    public:
        explicit TransportNotification(SolutionImp& solution);
        ~TransportNotification();
        TransportNotification(const TransportNotification&) = delete;
        TransportNotification& operator=(const TransportNotification&) = delete;

        bool QueryGuid(const GUID& id, void** out) override;
        // Not counted: the solution owns it.
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }
        void OnUpdate(ISubject* subject, IMessage* message) override;
        void broadcast();

    private:
        SolutionImp& solution_;
        MessageSolutionWasChanged* message_;
    };

    std::string defaultName() const;
    void mirrorMarking();
    // Every diamond and layer object leaves the solution.
    void dropMirrors();

    MARKING* marking_;
    bool ownsMarking_;
    std::string name_;
    NameChecker* modelNames_ = nullptr;
    NameCheckerImp names_;
    std::vector<DiamondImp*> diamonds_;
    std::vector<LayerImp*> layers_;
    FIGURE_ENTRY* layerSource_ = nullptr;
    TransportNotification transport_;
};

// The two serializable views of a solution. Each holds one reference on
// its solution until Release.
class KAVEM_API SerializableSolutionCommon : public ISerializable {
public:
    explicit SerializableSolutionCommon(SolutionImp* solution) : solution_(solution) {}
    ~SerializableSolutionCommon() override;
    SerializableSolutionCommon(const SerializableSolutionCommon&) = delete;
    SerializableSolutionCommon& operator=(const SerializableSolutionCommon&) = delete;

    const char* Reserved() override { return solution_->name().c_str(); }
    void AfterRead() override {}
    void* GetKey() override { return static_cast<Solution*>(solution_); }
    void Release() override { delete this; }
    SolutionImp* solution() const { return solution_; }

protected:
    // The marking record through a reader held to the chunk; an overrun
    // throws the container's error.
    void readMarking(IReadStream* stream);

    SolutionImp* solution_;
};

// Chunk 0x4001: a version-1 header, the name, the marking record.
class KAVEM_API SerializableSolution final : public SerializableSolutionCommon {
public:
    // Takes a reference on the solution.
    explicit SerializableSolution(SolutionImp* solution);
    int GetType() override { return CHUNK_ENGINE_SOLUTION; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    // A header version of 0 or less reads nothing more.
    void Read(IReadStream* stream) override;

private:
    struct Adopt {};
    SerializableSolution(SolutionImp* solution, Adopt) : SerializableSolutionCommon(solution) {}
    friend KAVEM_API ISerializable* MakeSolutionSerializer(int chunkKey);
};

// Chunk 0x1A00: a bare marking record; read only. Takes over the
// reference it is given (made for a new solution).
class KAVEM_API SerializableSolution_MarkingAdaptor final : public SerializableSolutionCommon {
public:
    using SerializableSolutionCommon::SerializableSolutionCommon;
    int GetType() override { return MARKING_TYPE; }
    int GetSize(IWriteStream*) override { return 0; }
    void Write(IWriteStream*) override {}
    void Read(IReadStream* stream) override;
};

// A serializer over a new empty solution for a chunk being read: the
// marking adaptor for 0x1A00, a SerializableSolution for any other key.
KAVEM_API ISerializable* MakeSolutionSerializer(int chunkKey);

}  // namespace Kavem
