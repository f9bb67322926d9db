/*
 * Puts the reflections found by the search onto the HDR receiver, one facet at a time. A facet
 * pass reaches this code through a FacetReflections object: Build yields a collection that the
 * caller then owns, Draw works on the collections held in the pass, and Free deletes one. Drawing
 * picks the windows of the current level, orders each window's reflections by mean travel, and
 * lets their optics choose between one call for the whole mesh and a call per face. The views must
 * be built beforehand, since drawing takes its faces and corners from them and not from the vertex
 * chains.
 */
#include "rendering/reflections/InclReflDraw.h"

#include "gemrender/Crystal.h"
#include "gemrender/RenderBody.h"
#include "rendering/reflections/InclRefl.h"
#include "rendering/reflections/InclReflSearch.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ExitTrace.h"
#include "gemrender/trace/FacetPass.h"
#include "radiel/IDiamondHDRRenderer.h"
#include "rendering/Inclusion.h"

#include <cmath>
#include <utility>
#include <vector>

namespace gemrender {

int SortByTravelPartition(TravelKey* keys, int first, int last)
{
    // While scanning, keys[first+1..p] are not below the pivot and keys[p+1..i-1] are below it.
    // Keys 3, 5, 1, 3 become 3, 5, 3, 1 with p = 2, and the last swap then sets the pivot at index
    // 2. Equal keys may change their order.
    const float pivot = keys[first].key;
    int p = first;
    for (int i = first + 1; i <= last; ++i)
        if (keys[i].key >= pivot)
            std::swap(keys[++p], keys[i]);
    std::swap(keys[first], keys[p]);
    return p;
}

void SortByTravel(TravelKey* keys, int first, int last)
{
    // The smaller part recursively, the larger in the loop: the stack
    // stays logarithmic whatever the keys.
    while (first < last) {
        const int p = SortByTravelPartition(keys, first, last);
        if (p - first < last - p) {
            // The key at p is already in its final place, so neither part includes it. A part may
            // be empty (first > last), which ends the call at once.
            SortByTravel(keys, first, p - 1);
            first = p + 1;
        } else {
            SortByTravel(keys, p + 1, last);
            last = p - 1;
        }
    }
}

namespace {

ReflectionShading Shade(const DEVORU& direction, const DEVORU& normal, const InclusionMedium& optics, double weight,
                        double n, const double colour[3])
{
    const InclusionResponse r = InclusionSurfaceResponse(direction, normal, optics, weight, n);
    ReflectionShading s;
    // Draw later hands shading[1] to the light trace as its strength argument and mirror as the
    // direction in which the trace leaves the face.
    for (int i = 0; i < 3; ++i) {
        s.shading[i] = r.values[i];
        s.colour[i] = colour[i];
    }
    s.mirror[0] = r.reflected.x;
    s.mirror[1] = r.reflected.y;
    s.mirror[2] = r.reflected.z;
    return s;
}

// One reflection of a window: its optics decide which receiver operations
// draw it.
struct ReflectionDrawing {
    Scene1& scene;
    const TraceSetup& setup;
    const FacetPass& pass;
    IDiamondHDRRenderer& receiver;
    double n;
    bool plainColours;

    void Draw(const InclReflWindowView& window, const InclReflView& view, float w) const
    {
        const auto& R = *static_cast<const CInclRefl*>(view.owner);
        const InclusionMedium& optics = R.optics;
        // With lastWord 1 the weight loses the share lastValue: w = 0.5 and lastValue = 0.2 give a
        // = 0.4.
        const float a = optics.lastWord == 1 ? float(w * (1 - optics.lastValue)) : w;
        // A stays zero for a pass without absorption; the tinted calls that take it are reached
        // only when the pass absorbs.
        double A[3] = {0, 0, 0};
        if (pass.absorbing)
            AbsorbedSpectrumColour(scene, pass.absorptions.data(), pass.channelCount, 2.0 * view.meanTravel, A);
        const double* colour = plainColours ? optics.display : optics.colour;
        const double weight = window.weight;

        // With these three values one shading serves the whole mesh, so x is passed as both
        // direction and normal and no face normal is read. The early return also bypasses
        // SelectInclusionProgram and CommitInclusionMesh, which enclose the face-by-face path
        // below.
        if (optics.surfaceFactor == 0 && optics.splitFactor == 1.0 && optics.baseReflectance == 0) {
            const DEVORU x(1, 0, 0);
            const ReflectionShading S = Shade(x, x, optics, weight, n, colour);
            if (pass.absorbing && !plainColours)
                receiver.DrawInclusionMeshTinted(&view, &S, a, A);
            else
                receiver.DrawInclusionMesh(&view, &S, a);
            return;
        }

        const bool traced = optics.splitFactor != 1.0;
        double faceColour[3];
        for (int i = 0; i < 3; ++i)
            faceColour[i] = plainColours ? optics.display[i] * optics.colour[i] : optics.colour[i];
        receiver.SelectInclusionProgram(&view.inclusion, faceColour, traced ? 1 : 0, a);
        // The view's faces: a face the view left out has no corners.
        for (int32_t k = 0; k < view.faceCount; ++k) {
            const InclReflFace& F = *view.faces[k];
            const DEVORU normal(F.normal[0], F.normal[1], F.normal[2]);
            const ReflectionShading S = Shade(R.direction, normal, optics, weight, n, colour);
            if (!traced) {
                if (plainColours || !pass.absorbing)
                    receiver.DrawInclusionFace(&F, S.shading);
                else
                    receiver.DrawInclusionFaceTinted(&F, S.shading, A);
                continue;
            }
            // A traced face needs the caller's buffer to collect its light and at least one corner
            // to average; the count test also keeps the division below away from zero.
            if (!scene.HasCallerWorkBuffer() || F.cornerCount <= 0)
                continue;
            DEVORU P(0, 0, 0);
            for (int32_t j = 0; j < F.cornerCount; ++j) {
                // BuildView has already turned the face's vertex numbers into corner indices, so
                // they index cornerSource directly.
                const double* p = view.cornerSource[F.cornerIndex[j]];
                P = P + DEVORU(p[0], p[1], p[2]);
            }
            P = (1.0 / F.cornerCount) * P;
            // The same buffer serves face after face, so the count is reset and the centre
            // replaced before each trace; otherwise light delivered for the previous face would
            // still be counted.
            TraceBufferSet& work = scene.CallerWorkBuffer();
            work.deliveredCount = 0;
            work.centre = P;
            const DEVORU out(S.mirror[0], S.mirror[1], S.mirror[2]);
            const double index = pass.indices.empty() ? n : pass.indices.back();
            if (pass.absorbing) {
                // The trace passes a path length to the lambda, which fills c with the absorption
                // colour for it. The tint A is separate: it covers twice the view's mean travel.
                TraceAbsorbingLightAtPoint(P, out, S.shading[1], *setup.planes, pass.reflectionFirst,
                                           pass.reflectionSpan, index, work, [&](double length, double c[3]) {
                                               AbsorbedSpectrumColour(scene, pass.absorptions.data(),
                                                                      pass.channelCount, length, c);
                                           });
                receiver.DrawInclusionFaceLitTinted(&F, S.shading, &work, A);
            } else {
                TraceLightAtPoint(P, out, S.shading[1], *setup.planes, pass.reflectionFirst, pass.reflectionSpan,
                                  index, work);
                receiver.DrawInclusionFaceLit(&F, S.shading, &work);
            }
        }
        receiver.CommitInclusionMesh(&view, traced ? 1 : 0);
    }
};

// Holds no state of its own, so one instance can serve every pass; whatever Build returns has to
// come back through Free or be deleted.
class PassReflections final : public FacetReflections {
public:
    CInclReflCollectionList* Build(const TraceSetup& setup, const FacetPass& pass, int facet) override
    {
        if (!setup.stone || !pass.placedStone)
            return nullptr;
        return BuildFacetReflections(*setup.stone, facet, pass.eyeOffset, *pass.placedStone, pass.inclusions,
                                     pass.reflectionDepth, pass.reflectionIndex)
            .release();
    }
    void Draw(Scene1& scene, const TraceSetup& setup, const FacetPass& pass, int facet) override
    {
        DrawFacetReflections(scene, setup, pass, facet);
    }
    void Free(CInclReflCollectionList* collection) override { delete collection; }
};

}  // namespace

void DrawFacetReflections(Scene1& scene, const TraceSetup& setup, const FacetPass& pass, int facet)
{
    // The cast is unchecked: the primary receiver has to be an IDiamondHDRRenderer whenever no
    // alternative receiver is set.
    auto* receiver = static_cast<IDiamondHDRRenderer*>(scene.GetPrimaryReceiver());
    if (!receiver || scene.GetAlternativeReceiver() || !setup.planes)
        return;
    if (facet < 0 || facet >= int(pass.reflections.size()) || !pass.reflections[facet])
        return;
    const RenderBody* body = scene.GetRenderBody();
    if (!body || !body->Crystal())
        return;
    // L is both the reflection count to draw and the divisor of the weight. Gamma 1 and L = 2 give
    // 0.5 / 2 = 0.25; at L = 0 the weight stays 1 and the division is avoided.
    const int L = pass.depth - 1;
    float w = 1.0f;
    if (L > 0)
        w = float(std::pow(0.5f, float(1 / scene.GetGamma()))) / float(L);
    const ReflectionDrawing drawing{scene,
                                    setup,
                                    pass,
                                    *receiver,
                                    body->Crystal()->GetRefractiveIndex(0, false),
                                    (scene.GetTraceOptions() & 16) != 0};

    std::vector<TravelKey> order;
    for (const CInclReflInFacet* window = pass.reflections[facet]->First(); window;
         window = CInclReflCollectionList::Next(window)) {
        const InclReflWindowView& V = window->view;
        // A window's count is the search depth minus its depthLeft: searched to depth 3 with 1
        // left, it has count 2 and is drawn when pass.depth is 3.
        if (V.reflectionCount != L || V.reflCount <= 0 || !V.refls)
            continue;
        receiver->CopyRegion(&V);
        order.resize(size_t(V.reflCount));
        // Indices are sorted instead of the views themselves, so V.refls keeps its order.
        for (int32_t i = 0; i < V.reflCount; ++i)
            order[size_t(i)] = {i, V.refls[i]->meanTravel};
        if (order.size() >= 2)
            SortByTravel(order.data(), 0, int(order.size()) - 1);
        for (const TravelKey& k : order)
            drawing.Draw(V, *V.refls[k.index], w);
        receiver->PasteRegion(&V);
    }
}

FacetReflections& InclusionReflections()
{
    // Created at the first call and kept until the program ends; callers get a reference and must
    // not delete it.
    static PassReflections reflections;
    return reflections;
}

}  // namespace gemrender
