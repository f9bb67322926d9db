/*
 * Runs an outside recognition module over two polyhedra and brings back a transform, a match value
 * or both. Aligning and comparing share one routine, which loads the module, goes from station to
 * factory to recognizer inside a guarded call, and copies results out only once the whole run has
 * succeeded. The result object carries the match value back from the module, with a flag beside
 * each stored value telling whether it was set. An atomic flag shared by the whole process is
 * raised after a fault and makes later calls return false at once.
 */
#include "viewer/gem/Recognition.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemNames.h"
#include "platform/Library.h"
#include "viewer/automation/GuardedCall.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/shell/ImportedModels.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeModel.h"

#include <atomic>
#include <cstring>

namespace {

// A reference taken for the length of a scope and given back at its end,
// also when the module throws.
template <class T>
class Held {
public:
    explicit Held(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }
    ~Held()
    {
        if (object_)
            object_->Release();
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};

constexpr char kRecognitionModule[] = "Recognition.dll";

CONFORM IdentityConform()
{
    return CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
}

enum class RecognitionMode { Compare, Align };

// A fault inside the module: it is not called again in this process.
std::atomic<bool> gRecognitionFaulted{false};

bool Usable(const POLYHEDRON* polyhedron)
{
    return polyhedron && polyhedron->vertexCount > 2;
}

bool RecognizeModels(const POLYHEDRON* first, const POLYHEDRON* second, CONFORM* transform, double* match,
                     RecognitionMode mode)
{
    // The fault flag is tested before loading, so after a fault the module is neither loaded again
    // nor entered.
    if (!Usable(first) || !Usable(second) || gRecognitionFaulted)
        return false;
    void* library = platform::loadLibrary(kRecognitionModule);
    if (!library) {
        CurrentLogger()->Log("Vitrel", "Modules", platform::lastLibraryError().c_str(), LOG_ERROR, VERBOSITY_MINIMUM);
        VitrelMessageBox("Could not find module " + platform::moduleFileName(kRecognitionModule), MB_OK);
        return false;
    }
    // The guarded lambda reports through these locals, captured by reference, and so can leave
    // early with a plain return.
    const char* error = nullptr;
    bool result = false;
    CONFORM found = IdentityConform();
    double value = 1.0;
    const CallResult call = GuardedCall(platform::moduleFileName(kRecognitionModule), [&] {
        auto make = reinterpret_cast<MakeStationProc>(platform::findSymbol(library, "MakeStation"));
        // A missing export gives a null station and so takes the same error path as an export that
        // returns null.
        const Held<IRecognitionStation> station(make ? make() : nullptr);
        if (!station) {
            error = "QReco-001";
            return;
        }
        void* face = nullptr;
        // Query signals success with 0, unlike the bool answers of the recognizer; the null test
        // also covers a success that came without an interface.
        if (station->Query(&IID_IRecognitionFactory, &face) != 0 || !face) {
            error = "QReco-002";
            return;
        }
        const Held<IRecognitionFactory> factory(static_cast<IRecognitionFactory*>(face));
        const Held<IRecognizer> recognizer(factory->CreateRecognizer());
        if (!recognizer) {
            error = "QReco-003";
            return;
        }
        recognizer->SetFirstPolyhedron(first);
        recognizer->SetSecondPolyhedron(second);
        const Held<CRecognitionResultInfo> info(new CRecognitionResultInfo);
        if (mode == RecognitionMode::Compare) {
            if (recognizer->Compare(info.get(), 0)) {
                info->GetMatch(&value);
                result = true;
            }
        } else if (recognizer->Prepare(0) && recognizer->Run() && recognizer->GetTransform(&found, 0)) {
            // The transform alone makes an alignment succeed. If FillResult refuses or no match
            // was set, the value stays at its starting 1.0.
            result = true;
            if (recognizer->FillResult(info.get(), 0))
                info->GetMatch(&value);
        }
    }, "Module");
    if (call == CallResult::Faulted) {
        // Its state is unknown: left loaded and not called again.
        gRecognitionFaulted = true;
        return false;
    }
    // The holders inside the lambda have given back their references by now. Unloading before that
    // would send their Release calls into code that is gone.
    platform::freeLibrary(library);
    if (error) {
        ShowInternalError(error);
        return false;
    }
    // A call can finish normally and still have no result, for example when Prepare or Run answers
    // false.
    if (call != CallResult::Done || !result)
        return false;
    // Each output is optional and is written only here, so the caller's values survive every
    // earlier return.
    if (transform)
        *transform = found;
    if (match)
        *match = value;
    return true;
}

}  // namespace

CRecognitionResultInfo::CRecognitionResultInfo() : transform_(IdentityConform()) {}

int CRecognitionResultInfo::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IRecognitionResultInfo*>(this),
                       {IID_IRecognitionResultInfo, IID_IBlwInterface});
}

void CRecognitionResultInfo::SetTransform(const CONFORM* transform)
{
    // Null leaves both the stored transform and its flag as they were.
    if (!transform)
        return;
    transform_ = *transform;
    transformSet_ = true;
}

bool CRecognitionResultInfo::GetTransform(CONFORM* transform) const
{
    if (!transformSet_ || !transform)
        return false;
    *transform = transform_;
    return true;
}

void CRecognitionResultInfo::SetReal(int index, double value)
{
    // The index is not checked here; the setters in the class pass 0, 1 or 2, matching the array
    // length of three.
    reals_[index] = value;
    realSet_[index] = true;
}

bool CRecognitionResultInfo::GetReal(int index, double* value) const
{
    if (!realSet_[index] || !value)
        return false;
    *value = reals_[index];
    return true;
}

bool AlignByRecognition(const POLYHEDRON* first, const POLYHEDRON* second, CONFORM* transform, double* match)
{
    return RecognizeModels(first, second, transform, match, RecognitionMode::Align);
}

bool CompareByRecognition(const POLYHEDRON* first, const POLYHEDRON* second, double* match)
{
    return RecognizeModels(first, second, nullptr, match, RecognitionMode::Compare);
}

bool AddImportedSolutions(TreeModel* tree, Kavem::KavemModel* imported, bool move, const CONFORM& transform)
{
    // The pointer refers to the caller's transform, so it is good only for the length of this
    // call; null stands for no move.
    return ListImportedSolutions(tree, imported, move ? &transform : nullptr);
}
