// KavemObject, the observable interface shells, the change messages, the
// subject part and the placement adaptor.

#include "api/KavemObjects.h"

#include "api/SubjectImpl.h"

#include <new>

namespace Kavem {

const GUID IID_IQueryGuid = {0x8407B2B1, 0x4B5E, 0x11D3, {0xAF, 0x1B, 0x00, 0x60, 0x08, 0xAF, 0xE0, 0x59}};
const GUID IID_IRefCount = {0x8407B2B0, 0x4B5E, 0x11D3, {0xAF, 0x1B, 0x00, 0x60, 0x08, 0xAF, 0xE0, 0x59}};
const GUID IID_ISubject = {0x6D2A25C1, 0xBE4A, 0x4F2C, {0x9C, 0xD2, 0xE4, 0x61, 0xB7, 0xD0, 0xDA, 0x49}};
const GUID IID_IMessage = {0x92627E6B, 0xAC36, 0x42D7, {0x97, 0x20, 0xB7, 0x9D, 0xC3, 0x27, 0x04, 0x1C}};
const GUID IID_IKavemPlacement = {0x673E0B8F, 0x04A8, 0x4B1C, {0x9D, 0x67, 0x21, 0x1A, 0x14, 0x68, 0xD4, 0x8F}};

// ---- KavemObject -----------------------------------------------------------------------------

KavemObject::KavemObject() : count(1) {}
KavemObject::KavemObject(const KavemObject& other) : count(other.count) {}

KavemObject& KavemObject::operator=(const KavemObject& other)
{
    count = other.count;
    return *this;
}

KavemObject::~KavemObject() = default;

uint32_t KavemObject::AddRef() { return static_cast<uint32_t>(++count); }

uint32_t KavemObject::Release()
{
    const int32_t left = --count;
    if (left == 0)
        freeSelf();
    return static_cast<uint32_t>(left);
}

void KavemObject::getName(String& name) const { name.initFrom(""); }

void KavemObject::freeSelf() { delete this; }

// ---- Shells ------------------------------------------------------------------------------------

ScannedModel::ScannedModel() = default;
ScannedModel::ScannedModel(const ScannedModel&) : ISubject(), IRefCount() {}
ScannedModel& ScannedModel::operator=(const ScannedModel&) { return *this; }
ScannedModel::~ScannedModel() = default;
FIGURE_ENTRY* ScannedModel::getOptimizationModel(Type) { return nullptr; }

Inclusion::Inclusion() = default;
Inclusion::Inclusion(const Inclusion&) : ISubject(), IRefCount() {}
Inclusion& Inclusion::operator=(const Inclusion&) { return *this; }
Inclusion::~Inclusion() = default;
GROUP_DEFECT* Inclusion::getOptimizationInclusion() { return nullptr; }

Layer::Layer() = default;
Layer::Layer(const Layer&) : ISubject(), IRefCount() {}
Layer& Layer::operator=(const Layer&) { return *this; }
Layer::~Layer() = default;
KavemOptimizationLayer* Layer::getOptimizationLayer() { return nullptr; }
void Layer::setOptimizationLayer(KavemOptimizationLayer*) {}

Solution::Solution() = default;
Solution::Solution(const Solution&) : ISubject(), IRefCount() {}
Solution& Solution::operator=(const Solution&) { return *this; }
Solution::~Solution() = default;
KavemOptimizationSolution* Solution::getOptimizationSolution() { return nullptr; }
void Solution::setOptimizationSolution(KavemOptimizationSolution*) {}

Diamond::Diamond() = default;
Diamond::Diamond(const Diamond&) : ISubject(), IRefCount() {}
Diamond& Diamond::operator=(const Diamond&) { return *this; }
Diamond::~Diamond() = default;
KavemOptimizationDiamond* Diamond::getOptimizationDiamond() { return nullptr; }
void Diamond::setOptimizationDiamond(KavemOptimizationDiamond*) {}

KavemModel::KavemModel() = default;
KavemModel::~KavemModel() = default;
Solution* KavemModel::addSolution(MARKING*) { return nullptr; }

// ---- Messages ----------------------------------------------------------------------------------

namespace {

const char kSolutionAddedText[] = "This message is sent after a solution is added to the model";
const char kSolutionDeletedText[] = "This message is sent before a solution is deleted from the model";
const char kModelCreatedText[] = "This message is sent after a KavemModel object is created";
const char kScannedModelMovedText[] = "This message is sent after a scanned model was moved in the space";
const char kDiamondChangedText[] = "This message is sent after a diamond was changed";
const char kLayerChangedText[] = "This message is sent after a layer was changed";
const char kSolutionChangedText[] = "This message is sent after a solution was changed";

}  // namespace

MessageBase::MessageBase() : count(1) {}
MessageBase::MessageBase(const MessageBase& other) : IMessage(), IRefCount(), count(other.count) {}

bool MessageBase::QueryGuid(const GUID& id, void** out)
{
    if (id == IID_IMessage || id == IID_IQueryGuid) {
        *out = static_cast<IMessage*>(this);
        return true;
    }
    if (id == IID_IRefCount) {
        *out = static_cast<IRefCount*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

uint32_t MessageBase::AddRef() { return static_cast<uint32_t>(++count); }

uint32_t MessageBase::Release()
{
    const int32_t left = --count;
    if (left == 0)
        freeSelf();
    return static_cast<uint32_t>(left);
}

MessageBaseImpl::MessageBaseImpl(uint32_t typeId, const char* text, void* object)
    : typeId(typeId), text(text), object(object)
{
}

MessageBaseImpl::MessageBaseImpl(const MessageBaseImpl& other) = default;

uint32_t MessageBaseImpl::GetTypeID() const { return typeId; }
void MessageBaseImpl::Sprint(CString& out) { out = text; }

// MessageSolutionAdded

MessageSolutionAdded::MessageSolutionAdded(Solution* solution, KavemModel* model, Solution* previous)
    : solution_(solution), previous_(previous), model_(model)
{
}

MessageSolutionAdded::MessageSolutionAdded(const MessageSolutionAdded& other) = default;
MessageSolutionAdded::~MessageSolutionAdded() = default;

MessageSolutionAdded* MessageSolutionAdded::make(Solution* solution, KavemModel* model, Solution* previous)
{
    return new (std::nothrow) MessageSolutionAdded(solution, model, previous);
}

uint32_t MessageSolutionAdded::GetTypeID() const { return 1556; }
void MessageSolutionAdded::Sprint(CString& text) { text = kSolutionAddedText; }
void MessageSolutionAdded::freeSelf() { delete this; }

// MessageSolutionDeleted

MessageSolutionDeleted::MessageSolutionDeleted(Solution* solution, KavemModel* model)
    : solution_(solution), model_(model)
{
}

MessageSolutionDeleted::MessageSolutionDeleted(const MessageSolutionDeleted& other) = default;
MessageSolutionDeleted::~MessageSolutionDeleted() = default;

MessageSolutionDeleted* MessageSolutionDeleted::make(Solution* solution, KavemModel* model)
{
    return new (std::nothrow) MessageSolutionDeleted(solution, model);
}

uint32_t MessageSolutionDeleted::GetTypeID() const { return 1557; }
void MessageSolutionDeleted::Sprint(CString& text) { text = kSolutionDeletedText; }
void MessageSolutionDeleted::freeSelf() { delete this; }

// MessageKavemModelCreated

MessageKavemModelCreated::MessageKavemModelCreated(KavemModel* model) : model_(model) {}
MessageKavemModelCreated::MessageKavemModelCreated(const MessageKavemModelCreated& other) = default;
MessageKavemModelCreated::~MessageKavemModelCreated() = default;

MessageKavemModelCreated* MessageKavemModelCreated::make(KavemModel* model)
{
    return new (std::nothrow) MessageKavemModelCreated(model);
}

uint32_t MessageKavemModelCreated::GetTypeID() const { return 1570; }
void MessageKavemModelCreated::Sprint(CString& text) { text = kModelCreatedText; }
void MessageKavemModelCreated::freeSelf() { delete this; }

// MessageScannedModelMoved

MessageScannedModelMoved::MessageScannedModelMoved() = default;
MessageScannedModelMoved::MessageScannedModelMoved(const MessageScannedModelMoved& other) = default;

MessageScannedModelMoved& MessageScannedModelMoved::operator=(const MessageScannedModelMoved& other)
{
    count = other.count;
    return *this;
}

MessageScannedModelMoved* MessageScannedModelMoved::make() { return new (std::nothrow) MessageScannedModelMoved(); }

uint32_t MessageScannedModelMoved::GetTypeID() const { return 1580; }
void MessageScannedModelMoved::Sprint(CString& text) { text = kScannedModelMovedText; }
void MessageScannedModelMoved::freeSelf() { delete this; }

// The WasChanged messages

MessageDiamondWasChanged::MessageDiamondWasChanged(Diamond* diamond)
    : MessageBaseImpl(1590, kDiamondChangedText, diamond)
{
}

MessageDiamondWasChanged::MessageDiamondWasChanged(const MessageDiamondWasChanged& other) = default;

MessageDiamondWasChanged* MessageDiamondWasChanged::make(Diamond* diamond)
{
    try {
        return new MessageDiamondWasChanged(diamond);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void MessageDiamondWasChanged::freeSelf() { delete this; }

MessageLayerWasChanged::MessageLayerWasChanged(Layer* layer) : MessageBaseImpl(1591, kLayerChangedText, layer) {}
MessageLayerWasChanged::MessageLayerWasChanged(const MessageLayerWasChanged& other) = default;

MessageLayerWasChanged* MessageLayerWasChanged::make(Layer* layer)
{
    try {
        return new MessageLayerWasChanged(layer);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void MessageLayerWasChanged::freeSelf() { delete this; }

MessageSolutionWasChanged::MessageSolutionWasChanged(Solution* solution)
    : MessageBaseImpl(1592, kSolutionChangedText, solution)
{
}

MessageSolutionWasChanged::MessageSolutionWasChanged(const MessageSolutionWasChanged& other) = default;

MessageSolutionWasChanged* MessageSolutionWasChanged::make(Solution* solution)
{
    try {
        return new MessageSolutionWasChanged(solution);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void MessageSolutionWasChanged::freeSelf() { delete this; }

// ---- Subject part ------------------------------------------------------------------------------

bool SubjectOwner::queryOwn(const GUID&, void**) { return false; }

ISubjectImpl::ISubjectImpl(SubjectOwner& owner) : owner_(owner) {}

ISubjectImpl::~ISubjectImpl()
{
    while (!observers_.empty()) {
        IObserver* last = observers_.back();
        observers_.pop_back();
        static_cast<IRefCount*>(last)->Release();
    }
}

bool ISubjectImpl::QueryGuid(const GUID& id, void** out)
{
    if (owner_.queryOwn(id, out))
        return true;
    if (id == IID_ISubject || id == IID_IQueryGuid) {
        *out = static_cast<ISubject*>(this);
        return true;
    }
    if (id == IID_IRefCount) {
        *out = static_cast<IRefCount*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

void ISubjectImpl::AddObserver(IObserver* observer)
{
    if (!observer)
        return;
    observers_.push_back(observer);
    static_cast<IRefCount*>(observer)->AddRef();
}

void ISubjectImpl::RemoveObserver(IObserver* observer)
{
    for (size_t i = 0; i < observers_.size();) {
        if (observers_[i] == observer) {
            observers_.erase(observers_.begin() + static_cast<std::ptrdiff_t>(i));
            static_cast<IRefCount*>(observer)->Release();
        } else {
            ++i;
        }
    }
}

void ISubjectImpl::UpdateAllObservers(IObserver* sender, IMessage* message)
{
    notify(this, sender, message);
}

void ISubjectImpl::notify(ISubject* subject, IObserver* sender, IMessage* message)
{
    for (size_t i = 0; i < observers_.size(); ++i) {
        IObserver* observer = observers_[i];
        if (observer != sender)
            observer->OnUpdate(subject, message);
    }
}

uint32_t ISubjectImpl::AddRef() { return owner_.ownerAddRef(); }
uint32_t ISubjectImpl::Release() { return owner_.ownerRelease(); }

// ---- Placement adaptor ---------------------------------------------------------------------

IKavemPlacement::~IKavemPlacement() = default;

PlacementAdaptor::PlacementAdaptor(PlacedObject& object, IRefCount& reference)
    : object_(object), reference_(reference), cache_(getIdentitySpin(), getZeroDevoru(), 1.0)
{
    reference_.AddRef();
}

PlacementAdaptor::~PlacementAdaptor() { reference_.Release(); }

uint32_t PlacementAdaptor::AddRef() { return static_cast<uint32_t>(count_.fetch_add(1) + 1); }

uint32_t PlacementAdaptor::Release()
{
    const int32_t left = count_.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return static_cast<uint32_t>(left);
}

int PlacementAdaptor::reserved1() { return -1; }
int PlacementAdaptor::reserved2() { return -1; }

const CONFORM* PlacementAdaptor::getPlacement()
{
    if (!object_.getPlacement(cache_))
        cache_ = CONFORM(getIdentitySpin(), getZeroDevoru(), 1.0);
    return &cache_;
}

bool PlacementAdaptor::setPlacement(const CONFORM& x) { return object_.setPlacement(x); }
bool PlacementAdaptor::applyTransformation(const BASIS& m) { return object_.applyTransformation(m); }
bool PlacementAdaptor::moveBy(const CONFORM& c) { return object_.moveBy(c); }

}  // namespace Kavem
