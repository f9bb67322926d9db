/*
 * Keeps an API solution in step with one MARKING. As the marking's owner, the solution hears of
 * records added and removed, and holds an observed API object for each. Changes in those objects
 * reach the nested transport observer, which passes them on to the solution's own observers as one
 * kind of message. The name is kept unique through the model's checker, when there is one. The
 * serializers write the name and marking record, and read them back into a new solution's marking
 * in place.
 */
#include "api/SolutionImp.h"

#include "document/DiamondPrice.h"
#include "api/DiamondImp.h"
#include "api/LayerImp.h"
#include "api/ModelFill.h"
#include "api/OptimizationWrappers.h"
#include "api/StreamConverters.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"

#include <algorithm>
#include <cctype>

namespace Kavem {

const GUID IID_ISerializable = {0x82AEF648, 0x009E, 0x4E5E, {0x9F, 0xCA, 0xE1, 0x09, 0x58, 0x68, 0x7C, 0x17}};

namespace {

enum : uint32_t { MESSAGE_DIAMOND_CHANGED = 1590, MESSAGE_LAYER_CHANGED = 1591 };

// The object leaves the solution: no longer observed, detached from its
// record, and the solution's reference released.
template <class T>
void Drop(T* object, IObserver& transport)
{
    // With the observer taken off first, nothing detach does can come back as a broadcast. Release
    // comes last because it may end the object.
    object->RemoveObserver(&transport);
    object->detach();
    object->Release();
}

}  // namespace

// ---- TransportNotification ----------------------------------------------------------------------

SolutionImp::TransportNotification::TransportNotification(SolutionImp& solution)
    : solution_(solution), message_(MessageSolutionWasChanged::make(&solution))
{
}

SolutionImp::TransportNotification::~TransportNotification()
{
    if (message_)
        message_->Release();
}

bool SolutionImp::TransportNotification::QueryGuid(const GUID&, void** out)
{
    *out = nullptr;
    return false;
}

void SolutionImp::TransportNotification::OnUpdate(ISubject*, IMessage* message)
{
    if (!message)
        return;
    const uint32_t type = message->GetTypeID();
    if (type == MESSAGE_DIAMOND_CHANGED || type == MESSAGE_LAYER_CHANGED)
        broadcast();
}

void SolutionImp::TransportNotification::broadcast()
{
    if (message_)
        solution_.UpdateAllObservers(this, message_);
}

// ---- SolutionImp --------------------------------------------------------------------------------

SolutionImp::SolutionImp(MARKING* marking, FIGURE_ENTRY* layerSource, NameChecker* modelNames, bool ownsMarking)
    : marking_(marking), ownsMarking_(ownsMarking), modelNames_(modelNames), transport_(*this)
{
    const std::string base = defaultName();
    if (modelNames_) {
        String unique;
        modelNames_->makeUniqueName(base.c_str(), unique);
        name_ = static_cast<const char*>(unique);
    }
    // mirrorMarking hands layerSource_ to each new LayerImp, so it has to be set before that call.
    layerSource_ = layerSource;
    mirrorMarking();
}

SolutionImp::SolutionImp() : marking_(new MARKING()), ownsMarking_(true), transport_(*this)
{
    mirrorMarking();
}

void SolutionImp::mirrorMarking()
{
    // Records already in the marking go through the same methods as later callbacks. The layer
    // loop has no count and stops at the first null from getLayer.
    for (int i = 0; i < marking_->diamondCount(); ++i)
        diamondAdded(marking_->getDiamond(i));
    for (int i = 0; OBJECT_LAYER* layer = marking_->getLayer(i); ++i)
        layerAdded(layer);
    marking_->setOwner(this);
}

SolutionImp::~SolutionImp()
{
    if (modelNames_)
        if (auto* names = dynamic_cast<NameCheckerImp*>(modelNames_))
            names->removeName(name_.c_str());
    if (ownsMarking_) {
        // clear runs while this solution is still the owner, so any removals it reports reach
        // diamondRemoved and layerRemoved while the lists are intact. dropMirrors then takes
        // whatever is left.
        marking_->clear();
        marking_->setOwner(nullptr);
        delete marking_;
    } else {
        if (marking_->getOwner() == this)
            marking_->setOwner(nullptr);
    }
    dropMirrors();
}

void SolutionImp::dropMirrors()
{
    for (DiamondImp* diamond : diamonds_)
        Drop(diamond, transport_);
    for (LayerImp* layer : layers_)
        Drop(layer, transport_);
    diamonds_.clear();
    layers_.clear();
}

std::string SolutionImp::defaultName() const
{
    std::string base;
    for (int i = 0; i < marking_->diamondCount(); ++i) {
        DIAMOND_STORAGE* stored = marking_->getDiamond(i);
        // The model's cut name wins over the record's own. Cuts round, none and oval give RO. The
        // cast to unsigned char is needed because toupper is undefined for negative char values.
        const char* cut = stored->model ? stored->model->cuttingName() : stored->getCutName();
        if (cut && *cut)
            base += static_cast<char>(std::toupper(static_cast<unsigned char>(*cut)));
    }
    return base.empty() ? std::string("Empty cut") : base;
}

bool SolutionImp::queryOwn(const GUID& id, void** out)
{
    if (id == IID_ISerializable) {
        *out = static_cast<ISerializable*>(new SerializableSolution(this));
        return true;
    }
    return false;
}

void SolutionImp::getName(String& out) const
{
    out.initFrom(name_.c_str());
}

void SolutionImp::setName(const char* text)
{
    const std::string next = text ? text : "";
    if (next == name_)
        return;
    if (!modelNames_) {
        name_ = next;
        return;
    }
    // Only a NameCheckerImp is told of the rename; any other checker is just asked. The isFree
    // test stands before both list changes, so a refused name leaves the old one registered.
    auto* names = dynamic_cast<NameCheckerImp*>(modelNames_);
    if (!modelNames_->isFree(next.c_str()))
        throw ErrNameNotUnique();
    if (names) {
        names->removeName(name_.c_str());
        names->addName(next.c_str());
    }
    name_ = next;
}

OneWayIterator<Diamond*>* SolutionImp::getDiamonds() const
{
    return MakeIterator<Diamond*>(diamonds_.begin(), diamonds_.end());
}

OneWayIterator<Layer*>* SolutionImp::getLayers() const
{
    return MakeIterator<Layer*>(layers_.begin(), layers_.end());
}

void SolutionImp::updateName()
{
    auto* names = dynamic_cast<NameCheckerImp*>(modelNames_);
    // The current name is removed first so that it does not count as taken when the new one is
    // made unique. Without a checker, name_ stays as it was.
    if (names)
        names->removeName(name_.c_str());
    marking_->updateName();
    const std::string base = defaultName();
    if (modelNames_) {
        String unique;
        modelNames_->makeUniqueName(base.c_str(), unique);
        name_ = static_cast<const char*>(unique);
    }
}

KavemOptimizationSolution* SolutionImp::getOptimizationSolution()
{
    // The caller gets a copy, so its edits come back only through setOptimizationSolution. The
    // flags, which hold the colour, are assigned separately in both directions.
    MARKING* copy = marking_->clone();
    copy->flags = marking_->flags;
    return KavemOptimizationSolution::make(copy);
}

void SolutionImp::setOptimizationSolution(KavemOptimizationSolution* solution)
{
    MARKING* record = solution ? solution->getRecord() : nullptr;
    if (!record || record == marking_)
        return;
    // The contents are copied into the existing marking, so marking_ itself does not change. The
    // added and removed callbacks here do not broadcast, so the call below tells the observers.
    record->copyTo(*marking_);
    marking_->flags = record->flags;
    transport_.broadcast();
}

bool SolutionImp::getColour(uint32_t* out) const
{
    const int index = MarkingColourIndex(marking_->flags);
    if (index < 0)
        return false;
    if (out)
        *out = PaletteIndexColour(index);
    return true;
}

void SolutionImp::setColour(bool use, uint32_t colour)
{
    marking_->flags = SetMarkingColour(marking_->flags, use, colour);
}

void SolutionImp::setLayerSource(FIGURE_ENTRY* source)
{
    layerSource_ = source;
    for (LayerImp* layer : layers_)
        layer->setLayerSource(source);
}

void SolutionImp::leaveModel()
{
    if (auto* names = dynamic_cast<NameCheckerImp*>(modelNames_))
        names->removeName(name_.c_str());
    // Clearing this keeps the destructor from removing the name a second time, when another
    // solution might have taken it.
    modelNames_ = nullptr;
    if (ownsMarking_)
        return;
    // The objects detach while their records still exist. The old marking is not deleted, since it
    // is not this solution's own.
    dropMirrors();
    if (marking_->getOwner() == this)
        marking_->setOwner(nullptr);
    marking_ = new MARKING();
    ownsMarking_ = true;
    marking_->setOwner(this);
}

void SolutionImp::reserveNameIn(NameCheckerImp& names)
{
    names.addName(name_.c_str());
    modelNames_ = &names;
}

void SolutionImp::diamondAdded(DIAMOND_STORAGE* stored)
{
    auto* diamond = new DiamondImp(stored, names_);
    diamonds_.push_back(diamond);
    diamond->AddObserver(&transport_);
}

void SolutionImp::diamondRemoved(DIAMOND_STORAGE* stored)
{
    auto it = std::find_if(diamonds_.begin(), diamonds_.end(),
                           [stored](DiamondImp* d) { return d->storage() == stored; });
    if (it == diamonds_.end())
        return;
    DiamondImp* diamond = *it;
    diamonds_.erase(it);
    Drop(diamond, transport_);
}

void SolutionImp::layerAdded(OBJECT_LAYER* record)
{
    auto* layer = new LayerImp(record, layerSource_, names_);
    layers_.push_back(layer);
    layer->AddObserver(&transport_);
}

void SolutionImp::layerRemoved(OBJECT_LAYER* record)
{
    auto it = std::find_if(layers_.begin(), layers_.end(), [record](LayerImp* l) { return l->layer() == record; });
    if (it == layers_.end())
        return;
    LayerImp* layer = *it;
    layers_.erase(it);
    Drop(layer, transport_);
}

// ---- Serializers ----------------------------------------------------------------------------------

SerializableSolutionCommon::~SerializableSolutionCommon()
{
    solution_->Release();
}

void SerializableSolutionCommon::readMarking(IReadStream* stream)
{
    ReadRecordInChunk([&] {
        ReadStreamConverter reader(*stream);
        solution_->marking()->read(reader);
    });
    // awake waits until the whole record is in; an overrun thrown by the read skips it.
    solution_->marking()->awake();
}

SerializableSolution::SerializableSolution(SolutionImp* solution) : SerializableSolutionCommon(solution)
{
    // Balances the Release in the base destructor. The Adopt constructor skips this because it
    // takes over a reference.
    solution_->AddRef();
}

int SerializableSolution::GetSize(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    return stream->SizeOfVersion(1) + stream->SizeOfString(solution_->name().c_str()) +
           solution_->marking()->getSize(writer);
}

void SerializableSolution::Write(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    // The header's size covers the name and marking but not the header itself: 10 bytes of name
    // and 90 of marking give 100. Both must be written in the order Read takes them.
    const int sizes[1] = {stream->SizeOfString(solution_->name().c_str()) + solution_->marking()->getSize(writer)};
    stream->WriteVersion(1, sizes);
    stream->WriteString(solution_->name().c_str());
    solution_->marking()->write(writer);
}

void SerializableSolution::Read(IReadStream* stream)
{
    int version = 0;
    stream->ReadVersion(version, 1);
    if (version <= 0)
        return;
    ReadRecordInChunk([&] {
        ReadStreamConverter reader(*stream);
        // readString hands back an array that is freed here; setStoredName has copied it into
        // name_ by then, and a null text becomes an empty name.
        char* text = nullptr;
        reader.readString(text);
        solution_->setStoredName(text);
        delete[] text;
    });
    readMarking(stream);
}

void SerializableSolution_MarkingAdaptor::Read(IReadStream* stream)
{
    readMarking(stream);
}

ISerializable* MakeSolutionSerializer(int chunkKey)
{
    // The new solution's first reference passes to the serializer. Adding another would keep the
    // solution alive after the serializer's Release. A caller that wants to keep the solution must
    // take its own reference before that.
    auto* solution = new SolutionImp();
    if (chunkKey == MARKING_TYPE)
        return new SerializableSolution_MarkingAdaptor(solution);
    return new SerializableSolution(solution, SerializableSolution::Adopt{});
}

}  // namespace Kavem
