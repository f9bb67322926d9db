/*
 * Builds the shared rendering document, which ties the scene to a stone body, crystal, lighting,
 * options and camera, and translates host lighting choices, saved states and containers into
 * changes of that scene. The scene receives raw pointers while the document keeps ownership, so a
 * replacement must be handed to the scene before it is next used, and the destructor withdraws the
 * pointers. Lighting changes go through applyLighting, after which the observer, the two edge
 * lights and the environment value are set and the environment is refreshed. Saved states are a
 * strictly ordered stream, whereas container records are found through a directory.
 */
#include "rendering/view/RenderingDoc.h"

#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/LightingPresets.h"
#include "gemrender/RenderBody.h"
#include "gemrender/diamond/UserDiamond.h"
#include "rendering/scene/BuiltInBlob.h"
#include "rendering/scene/HDRData.h"
#include "rendering/scene/HdrLighting.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/support/RecordFields.h"
#include "radiel/IHDRDataSerializer.h"
#include "radiel/IRadiel.h"
#include "gemrender/lighting/LightingText.h"
#include "rendering/view/RenderingView.h"

#include <cmath>
#include <cstring>
#include <string>

namespace rendering {

using gemrender::Archive;

namespace {

// Written between the crystal record and the options. The reader takes four bytes at the same
// place so that the options after it start at the right position.
constexpr uint32_t kStateMarker = 220;
constexpr uint32_t kContainerLighting = 0x2703, kContainerOptions = 0x2704, kContainerObserver = 0x2706,
                   kContainerHdr = 0x2713;

// A half turn about the x axis: the point (1, 2, 3) goes to (1, -2, -3). It is the placement of
// the first body, and SetCrystal falls back on it when there is no body to copy from.
CONFORM fixedFlip() { return CONFORM(SPIN(DEVORU(1, 0, 0), M_PI), DEVORU(0, 0, 0), 1); }

// Writes the low byte first whatever the machine's byte order; 220 becomes the bytes DC 00 00 00.
void putU32(Archive& a, uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    a.Write(std::string_view(b, 4));
}

// Holds the library's data serializer while a read or write needs it. The
// library hands it out uncounted: the hold adds the reference it releases.
struct SerializerHold {
    IHDRDataSerializer* serializer = nullptr;
    // Call it once per hold: a second call would overwrite the pointer without releasing the first
    // serializer. Null is accepted and leaves the hold empty.
    IHDRDataSerializer* take(IHDRDataSerializer* made)
    {
        serializer = made;
        if (made)
            made->AddRef();
        return made;
    }
    ~SerializerHold()
    {
        if (serializer)
            serializer->Release();
    }
};

// The host lighting table: built-in text, observer, background light,
// environment value, colour option.
struct HostLighting {
    int text;
    double size, distance, viewDistance;
    uint32_t background;
    double environment;
    bool colourOption;
};

// The row is n - 1, but the text number is a column of its own: choice 8 uses text 10 and choice
// 10 uses text 8. Row 9 only keeps the numbering, since ChooseHostLighting handles the container
// before it reads the row's values. Outside 1 to 10 the result is null.
const HostLighting* hostLighting(int n)
{
    static const HostLighting table[] = {
        {1, 150, 605, 600, CRenderingDoc::kGrey, 127, false},
        {2, 150, 605, 600, 0, 446, false},
        {3, 11.5, 23, 10000, 0, 24.095, false},
        {4, 0, 250, 10000, 0, 127.276, false},
        {5, 14, 85, 453, 0, 125, false},
        {6, 22, 90, 600, 0, 103, false},
        {7, 0, 600, 10000, 0x2B2B2B, 127, true},
        {10, 150, 605, 600, CRenderingDoc::kGrey, 0, true},
        {0, 0, 0, 0, 0, 0, false},
        {8, 150, 605, 600, CRenderingDoc::kGrey, -1, false},
    };
    return n >= 1 && n <= 10 ? &table[n - 1] : nullptr;
}

}  // namespace

CRenderingDoc::CRenderingDoc(IRadiel* library) : CSceneDoc(library)
{
    gemrender::Scene1* scene = GetScene1();
    if (scene)
        scene->SetDisplayMode(5);
    diamond_ = std::make_unique<gemrender::USERDIAMOND>();
    crystal_ = std::make_unique<gemrender::CIsotropicCrystal>();
    // The body is given plain pointers to the diamond and the crystal, so both must be made first.
    body_ = std::make_unique<gemrender::RenderBody>(fixedFlip(), diamond_.get(), crystal_.get());
    renderBody = body_.get();
    diamond = diamond_.get();
    options_ = std::make_unique<gemrender::CDocOpt>();
    options_->document = this;
    options = options_.get();
    if (scene) {
        scene->SetRenderBody(body_.get());
        // Gives the scene a lighting at once, so that it still has one if the preset text applied
        // below does not read.
        applyLighting(std::make_unique<gemrender::TestLight>(8));
        double matrix[9];
        scene->GetDefaultOutputMatrix(matrix);
        scene->SetOutputMatrix(matrix);
        scene->SetTransformKind(2);
        scene->SetApertureRecord(options_->aperture);
        scene->SetCamera(&camera_);
    }
    // Needs options_, because both the lighting text and the observer write into its view.
    applyInitialLighting();
    traceChoice_ = 0;
    ApplyTraceSettings(0);
}

CRenderingDoc::~CRenderingDoc()
{
    // The scene gets null pointers before the members are destroyed, so it does not keep addresses
    // of objects the document owned.
    if (gemrender::Scene1* scene = GetScene1()) {
        scene->SetApertureRecord(nullptr);
        scene->SetCamera(nullptr);
        scene->SetRenderBody(nullptr);
        scene->SetLighting(nullptr);
    }
    options = nullptr;
    renderBody = nullptr;
    diamond = nullptr;
}

// Copies one pair of the table into the current pair and the scene. Pair p lies at entries 2p and
// 2p + 1: type 1 picks pair D (3), entries 6 and 7, which are 2 and 4 in the initial table. The
// trace choice matters for type 0 only.
void CRenderingDoc::ApplyTraceSettings(int type)
{
    int pair = kPairF;
    if (type == 0)
        pair = traceChoice_ == 0 ? kPairA : traceChoice_ == 1 ? kPairB : kPairC;
    else if (type == 1)
        pair = kPairD;
    else if (type == 2)
        pair = kPairE;
    tracePair_[0] = traceTable_[2 * pair];
    tracePair_[1] = traceTable_[2 * pair + 1];
    if (gemrender::Scene1* scene = GetScene1()) {
        scene->SetFirstDepth(uint32_t(tracePair_[0]));
        scene->SetLastDepth(tracePair_[1]);
    }
}

void CRenderingDoc::SetTableEntry(int pair, int32_t first, int32_t second)
{
    if (pair < kPairA || pair > kPairF)
        return;
    traceTable_[2 * pair] = first;
    traceTable_[2 * pair + 1] = second;
}

// Without a scene the new lighting is dropped and the old one stays.
void CRenderingDoc::applyLighting(std::unique_ptr<gemrender::TestLight> lighting)
{
    gemrender::Scene1* scene = GetScene1();
    if (!scene)
        return;
    // The document owns the scene's lighting: the old one goes once the
    // scene holds the new one.
    scene->SetLighting(lighting.get());
    lighting_ = std::move(lighting);
}

// A null text changes nothing. A text that does not read leaves the lighting in place but sets the
// number to kLightingFromData. On success the number is left to the caller, which knows where the
// text came from.
bool CRenderingDoc::ApplyLightingText(const char* text)
{
    if (!text)
        return false;
    Archive in = Archive::Loading(std::string(text));
    std::unique_ptr<gemrender::TestLight> lighting = ReadLightingText(in);
    if (!lighting) {
        lightingNumber_ = kLightingFromData;
        return false;
    }
    applyLighting(std::move(lighting));
    options_->view.SetDistanceKeepingField(10000);
    return true;
}

void CRenderingDoc::SetCrystal(std::unique_ptr<gemrender::CCrystal> crystal)
{
    if (!crystal)
        return;
    // The body keeps its crystal pointer: the new crystal takes the old
    // one's place in a new body.
    const CONFORM placement = body_ ? body_->placement : fixedFlip();
    // The old body is destroyed here while its crystal still exists; the crystal is replaced only
    // afterwards. The scene refers to the old body until SetRenderBody below, so nothing may use
    // the scene in between.
    body_ = std::make_unique<gemrender::RenderBody>(placement, diamond_.get(), crystal.get());
    crystal_ = std::move(crystal);
    renderBody = body_.get();
    if (gemrender::Scene1* scene = GetScene1())
        scene->SetRenderBody(body_.get());
}

void CRenderingDoc::SetObserver(double size, double distance, double viewDistance)
{
    options_->SetObserver(size, distance, viewDistance);
    options_->view.distance = viewDistance;
    // Half the angle under which the observer's size is seen from the view distance: size 150 at
    // 600 gives atan(75 / 600), about 0.124 radians. The view distance must not be 0.
    options_->view.halfAngle = std::atan(size / 2 / viewDistance);
}

// Counts from the end of the light list, so with 8 lights fromEnd 2 is index 6 and fromEnd 1 is
// index 7. With fewer than two lights nothing happens. A negative spectrumKind keeps the light's
// spectrum.
void CRenderingDoc::setEdgeLight(int fromEnd, uint32_t colour, int spectrumKind, double elevation)
{
    gemrender::TestLight* lighting = GetLighting();
    if (!lighting || lighting->LightCount() < 2)
        return;
    const int index = lighting->LightCount() - fromEnd;
    if (spectrumKind >= 0)
        lighting->SetLightSpectrum(index, spectrumKind);
    // The intensity comes from the low byte alone: kGrey gives 128 / 255, about 0.5. The whole
    // colour decides below whether the light is on, and the other flag bits are kept.
    lighting->SetLightIntensity(index, (colour & 0xFF) / 255.0);
    lighting->SetLightAngles(index, 180, elevation);
    const int flags = lighting->GetLight(index).flags;
    lighting->SetLightFlags(index, colour != 0 ? flags | gemrender::LIGHT_ON : flags & ~gemrender::LIGHT_ON);
    refreshEnvironment();
}

void CRenderingDoc::SetBackgroundLight(uint32_t colour, int spectrumKind) { setEdgeLight(2, colour, spectrumKind, 0); }

void CRenderingDoc::SetTopLight(uint32_t colour, int spectrumKind) { setEdgeLight(1, colour, spectrumKind, 90); }

// Does nothing when there is no HDR data or it offers no extended interface. Callers refresh the
// environment afterwards.
void CRenderingDoc::setEnvironmentValue(double value)
{
    gemrender::CHDRData* data = GetHDRData();
    if (IHDRExData* ex = data ? data->GetHDRExData() : nullptr)
        ex->SetLightingDistance(value);
}

void CRenderingDoc::refreshEnvironment() { gemrender::RefreshHdrSettings(this); }

// Mode 4 needs a panel view that has a renderer; otherwise the scene gets mode 0. It must run
// again after a change of lighting or an HDR import.
void CRenderingDoc::applyRenderMode()
{
    if (gemrender::Scene1* scene = GetScene1())
        scene->SetRenderMode(panelView_ && panelView_->HasRenderer() ? 4 : 0);
}

void CRenderingDoc::invalidatePanel()
{
    if (panelView_) {
        panelView_->MarkChanged(CRenderingView::kSceneChanged);
        panelView_->Invalidate(true);
    }
}

void CRenderingDoc::applyInitialLighting()
{
    if (ApplyLightingText(gemrender::FindLightingPreset(3)))
        lightingNumber_ = 3;
    // Has to follow the lighting text, which sets the view distance itself.
    SetObserver(11.5, 23, 10000);
    if (gemrender::Scene1* scene = GetScene1()) {
        scene->SetAdaptation(0);
        scene->SetSpectralResolution(1);
    }
    SetBackgroundLight(0, 0);
    SetTopLight(0, 0);
    setEnvironmentValue(24.095);
    refreshEnvironment();
}

void CRenderingDoc::ChooseHostLighting(int n)
{
    const HostLighting* choice = hostLighting(n);
    if (!choice)
        return;
    if (n == kLightingContainer) {
        size_t size = 0;
        const unsigned char* data = nullptr;
        if (gemrender::FindBuiltInBlob(1, size, data))
            ReadRenderingContainer(data, size);
        // Set after the reading, because a lighting record in the container sets the number to
        // kLightingFromData.
        lightingNumber_ = kLightingContainer;
        applyRenderMode();
        invalidatePanel();
        return;
    }
    if (!ApplyLightingText(gemrender::FindLightingPreset(uint32_t(choice->text))))
        return;
    lightingNumber_ = choice->text;
    SetObserver(choice->size, choice->distance, choice->viewDistance);
    gemrender::Scene1* scene = GetScene1();
    if (scene)
        scene->SetAdaptation(0);
    SetBackgroundLight(choice->background, 0);
    SetTopLight(0, 0);
    if (scene) {
        scene->SetSpectralResolution(1);
        scene->SetNoDispersion(choice->colourOption ? 1 : 0);
    }
    applyRenderMode();
    // Choice 10 reloads the observer image instead of setting a value, so the -1 in its row is
    // never applied.
    if (n == 10)
        gemrender::ReloadObserverImage(this);
    else
        setEnvironmentValue(choice->environment);
    refreshEnvironment();
    invalidatePanel();
}

// A panel view answers for itself and its answer is not stored. Without one the library is asked
// once and the result kept: 0 is not yet asked, 1 supported, 2 not supported. A null library
// counts as not supported.
bool CRenderingDoc::IsGpuSupported()
{
    if (panelView_)
        return panelView_->HasRenderer();
    if (gpuSupport_ == 0)
        gpuSupport_ = Library() && Library()->CheckGPUSupport(0) == 0 ? 1 : 2;
    return gpuSupport_ == 1;
}

// The order of the writes is the format: lighting text, crystal, marker, simulation, observer,
// monitor, then a flag byte and perhaps the HDR text. ReadSavedState must be changed along with
// it.
std::string CRenderingDoc::WriteSavedState()
{
    Archive out = Archive::Storing();
    if (gemrender::TestLight* lighting = GetLighting())
        WriteLightingText(*lighting, out);
    gemrender::WriteCrystalRecord(out, dynamic_cast<const gemrender::CIsotropicCrystal*>(crystal_.get()));
    putU32(out, kStateMarker);
    options_->SerializeSimulation(out, gemrender::CDocOpt::kSimulationSize);
    options_->SerializeObserver(out);
    options_->SerializeMonitor(out);
    SerializerHold hold;
    const char* text = nullptr;
    int32_t length = 0;
    // Each step relies on the one before, so the first failure ends the chain and a zero flag is
    // written instead. The hold lives until the function returns, which keeps the serializer while
    // its text is copied.
    if (IsGpuSupported() && Library() && hold.take(Library()->CreateHDRDataSerializer()) &&
        hold.serializer->Save(GetHDRData()) == 0 && hold.serializer->GetLength(&length) == 0 && length > 0 &&
        hold.serializer->GetText(&text) == 0 && text) {
        out.Write(std::string_view("\1", 1));
        putU32(out, uint32_t(length));
        out.Write(std::string_view(text, size_t(length)));
    } else {
        // The length is given explicitly because a view made from the literal alone would stop at
        // the NUL and be empty.
        out.Write(std::string_view("\0", 1));
    }
    return out.Bytes();
}

// Parts take effect as they are read, so a false result leaves the earlier ones applied. Starting
// from the initial lighting keeps the previous lighting from showing through when the data's own
// does not read.
bool CRenderingDoc::ReadSavedState(const std::string& bytes)
{
    applyInitialLighting();
    Archive in = Archive::Loading(bytes);
    std::string line;
    if (!in.ReadLine(line) || line.size() > 16 || line.compare(0, 8, "lighting") != 0)
        return false;
    // The version starts after "lighting" and one separator: "lighting 12" gives 12, and the bare
    // word gives 0.
    const int version = line.size() > 9 ? std::atoi(line.c_str() + 9) : 0;
    const size_t lightingStart = in.Position();
    if (std::unique_ptr<gemrender::TestLight> lighting = ReadLightingText(version, in)) {
        applyLighting(std::move(lighting));
        lightingNumber_ = kLightingFromData;
    } else {
        // The lighting is kept; reading goes on after the text's lines: the
        // header, one line per source it counts, and the flare.
        in = Archive::Loading(bytes.substr(lightingStart));
        if (!in.ReadLine(line))
            return false;
        const int sources = std::atoi(line.c_str());
        if (sources < 0 || sources > kMaxLightingSources)
            return false;
        // Runs sources + 1 times, as the header line is already read: 3 sources mean three source
        // lines and the flare line.
        for (int i = 0; i <= sources; ++i)
            if (!in.ReadLine(line))
                return false;
    }
    std::unique_ptr<gemrender::CCrystal> crystal;
    if (gemrender::ReadCrystalRecord(in, crystal) <= 0 || !crystal)
        return false;
    SetCrystal(std::move(crystal));
    gemrender::FieldReader fields(in);
    uint32_t marker = 0;
    if (!fields.u32(marker))
        return false;
    if (options_->SerializeSimulation(in, gemrender::CDocOpt::kSimulationSize) != 1 ||
        options_->SerializeObserver(in) != 1 || options_->SerializeMonitor(in) != 1)
        return false;
    uint8_t flag = 0;
    if (!fields.bytes(&flag, 1))
        return false;
    // The HDR text is read even when the GPU is not supported; it is then dropped. A failed load
    // does not change the result either.
    if (flag) {
        uint32_t length = 0;
        std::string hdr;
        // The length comes from the data: never beyond the bytes there.
        if (!fields.u32(length) || !fields.text(hdr, length))
            return false;
        SerializerHold hold;
        if (IsGpuSupported() && Library() && hold.take(Library()->CreateHDRDataSerializer()))
            hold.serializer->LoadText(GetHDRData(), hdr.data(), int32_t(hdr.size()));
    }
    return true;
}

bool CRenderingDoc::SaveState(CRenderingDocumentState& state)
{
    const std::string bytes = WriteSavedState();
    state.bytes.assign(bytes.begin(), bytes.end());
    std::memcpy(state.traceTable, traceTable_, sizeof traceTable_);
    return true;
}

// The trace table travels beside the bytes, so it is restored even when they do not read. The pair
// in use is not chosen anew here; that takes a call of ApplyTraceSettings.
bool CRenderingDoc::RestoreState(CRenderingDocumentState& state)
{
    const bool ok = ReadSavedState(std::string(state.bytes.begin(), state.bytes.end()));
    std::memcpy(traceTable_, state.traceTable, sizeof traceTable_);
    return ok;
}

// The header takes 16 bytes with the count at 8. Directory entries of 16 bytes follow, with the
// offset at 0, the type at 8 and the size at 12; entry 2 thus occupies bytes 48 to 63.
int CRenderingDoc::ReadRenderingContainer(const uint8_t* data, size_t length)
{
    if (!data || length < 16 || std::memcmp(data, "TITLE 02", 8) != 0)
        return 0;
    auto u32at = [data](size_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
    };
    const uint32_t count = u32at(8);
    SerializerHold hold;
    if (IsGpuSupported() && Library())
        hold.take(Library()->CreateHDRDataSerializer());
    int applied = 0;
    bool imported = false;
    // Each record is taken at its directory offset and only when it lies
    // within the data; unknown types are skipped.
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 16 + size_t(i) * 16;
        // Also bounds the loop when the count is larger than the directory that fits in the data.
        if (entry + 16 > length)
            break;
        const uint32_t offset = u32at(entry), type = u32at(entry + 8), size = u32at(entry + 12);
        // Subtracting after the first test cannot wrap, whereas offset + size could in 32 bits.
        // With length 100, offset 90 and size 20, 20 exceeds the 10 bytes left and the record is
        // skipped.
        if (offset > length || size > length - offset)
            continue;
        // The copy also gives the lighting text the terminating NUL that ApplyLightingText relies
        // on.
        const std::string record(reinterpret_cast<const char*>(data) + offset, size);
        switch (type) {
        case kContainerLighting: {
            if (ApplyLightingText(record.c_str())) {
                lightingNumber_ = kLightingFromData;
                ++applied;
            }
            break;
        }
        case kContainerOptions: {
            Archive in = Archive::Loading(record);
            if (options_->SerializeSimulation(in, size) == 1) {
                options_->ApplyRayDepths();
                ++applied;
            }
            break;
        }
        case kContainerObserver: {
            Archive in = Archive::Loading(record);
            if (options_->SerializeObserver(in) == 1)
                ++applied;
            break;
        }
        case kContainerHdr:
            if (hold.serializer && hold.serializer->LoadText(GetHDRData(), record.data(), int32_t(size)) == 0) {
                imported = true;
                applyRenderMode();
                ++applied;
            }
            break;
        default:
            break;
        }
    }
    // Without an imported HDR record the environment value is reset, so that the one from an
    // earlier lighting does not carry over.
    if (!imported)
        setEnvironmentValue(0);
    refreshEnvironment();
    return applied;
}

// The library of the first call is the one used; later calls get the same document and their
// argument is ignored.
CRenderingDoc* GetRenderingDocument(IRadiel* library)
{
    static CRenderingDoc* document = [library] {
        auto* d = new CRenderingDoc(library);
        d->AddRef();
        return d;
    }();
    return document;
}

}  // namespace rendering
