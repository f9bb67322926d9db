/*
 * Runs one render pass over the scene: it prepares the buffers and the view, projects the stone
 * once, and then calls or re-records the display list of each picture the display flags ask for.
 * The stone's picture and its overlays share that projection, and their order depends on whether
 * the stone is painted as a flat traced image. Drawing goes through a Picture that records into a
 * list and is replayed on the device, so an unchanged picture costs one list call. What the pass
 * changes for its own use, the view polyhedron, cone settings and matrix, is put back by scope
 * objects or at the end.
 */
#include "gemrender/render/Render.h"

#include "gemrender/Crystal.h"
#include "gemrender/GLDevice.h"
#include "gemrender/Picture.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/overlays/AuxiliarySolid.h"
#include "gemrender/overlays/LightRays.h"
#include "gemrender/probe/RayPathProbe.h"
#include "gemrender/etas/EtasDraw.h"
#include "gemrender/render/EtasImage.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/render/WireFrame.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"

#include <GL/gl.h>

#include <algorithm>
#include <memory>

namespace gemrender {

namespace {

// Calls list id when it exists and no rebuild is asked; otherwise records
// draw into a new picture as list id, compiled and drawn at once.
template <class Draw>
void drawList(int id, bool rebuild, GLDevice& device, Draw draw)
{
    // A stored list is called as it stands, so changes in the scene show only when the caller sets
    // the matching rebuild flag. The lookup is made in the current OpenGL context, which must be
    // the one being drawn to.
    if (!rebuild && glIsList(GLuint(id))) {
        glCallList(GLuint(id));
        return;
    }
    Picture picture;
    picture.NewListExecute(id);
    draw(picture);
    picture.EndList();
    picture.Replay(device);
}

bool solidVisible(const void* solid) { return static_cast<const AuxiliarySolid*>(solid)->flags & 1; }

bool probeActive(Scene1& scene, const OverlayPictures& pictures)
{
    void* probe = scene.GetRayPathProbe();
    // Both tests come before the call because invoking an empty std::function throws.
    return probe && pictures.probeActive && pictures.probeActive(probe);
}

void drawOverlays(Scene1& scene, const RenderRequest& request, const OverlayPictures& pictures,
                  const ProjectedStone& S, GLDevice& device, const CONFORM& P, const double viewPair[2])
{
    // The lambdas here capture by reference, which holds because drawList runs them before it
    // returns or not at all.
    if (probeActive(scene, pictures) && pictures.drawRayPaths)
        drawList(3, request.requestFlags & REBUILD_PROBE, device,
                 [&](Picture& p) { pictures.drawRayPaths(p, scene, S, request.view); });
    void* solid = scene.GetAuxiliarySolid();
    if (solid && solidVisible(solid) && pictures.drawAuxiliarySolid)
        drawList(2, request.requestFlags & REBUILD_SOLID, device, [&](Picture& p) {
            AuxiliarySolidRecord record;
            record.reflectionDepth = int32_t(scene.GetReflectionDepth());
            // Render has already returned if there is no body, so only the crystal can be null
            // here; the index is then 1.
            const CCrystal* crystal = scene.GetRenderBody()->Crystal();
            record.refractiveIndex = crystal ? crystal->GetRefractiveIndex(0, false) : 1;
            record.placement = P;
            std::copy(request.solidColours, request.solidColours + 12, record.colours);
            pictures.drawAuxiliarySolid(solid, S, record, viewPair, p);
        });
}

// The light-cone settings of the pass in the scene's record while it
// lives; the caller's settings back afterwards.
class RenderConeSettings {
public:
    RenderConeSettings(Scene1& scene) : params_(scene.GetEtasParams())
    {
        if (!params_)
            return;
        // The settings are saved before the first one is overwritten. Without a record in the
        // scene both constructor and destructor do nothing.
        ETAS_par::CopySettings(*params_, saved_);
        ETAS_par& e = *params_;
        e.sphereRadius = 2000;
        e.minFlashSize = 5;
        e.lightMode = 0;
        e.minIntensity = 0.005;
        e.drawCircles = 1;
        e.offsetFarPoints = 1;
        e.tiltPass = 1;
        e.sizeWeighting = 0;
        e.defocus = 0;
        e.weightByVisibility = 1;
        e.observerDistance = scene.GetCamera()->eyeDistance;
        e.weightExponent = 0;
        e.tiltAngle = 2;
        // One more than the scene's first depth: a depth of 5 gives 6.
        e.maxDepth = int32_t(scene.GetFirstDepth()) + 1;
    }
    ~RenderConeSettings()
    {
        if (params_)
            ETAS_par::CopySettings(saved_, *params_);
    }
    // A copy would write the saved settings back a second time, possibly over later changes.
    RenderConeSettings(const RenderConeSettings&) = delete;
    RenderConeSettings& operator=(const RenderConeSettings&) = delete;

private:
    ETAS_par* params_;
    ETAS_par saved_;
};

// The polyhedron rebuilt for the view goes back when the pass ends.
struct ViewPolyhedron {
    RenderBody& body;
    ~ViewPolyhedron() { body.RestoreViewPolyhedron(); }
};

}  // namespace

const OverlayPictures& DefaultOverlayPictures()
{
    // Built once, on first use, and shared by all callers. The casts from void* hold only if the
    // scene was given exactly an AuxiliarySolid* and a RayPathProbe*; a pointer to a derived class
    // has to be converted to that base first.
    static const OverlayPictures pictures = [] {
        OverlayPictures p;
        p.drawAuxiliarySolid = [](void* solid, const ProjectedStone& stone, const AuxiliarySolidRecord& record,
                                  const double viewPair[2], GraphicInterface& target) {
            DrawAuxiliarySolid(*static_cast<const AuxiliarySolid*>(solid), stone, record, viewPair, target);
        };
        p.drawLightRays = DrawLightRays;
        p.probeActive = [](void* probe) { return static_cast<const RayPathProbe*>(probe)->Active(); };
        p.drawRayPaths = DrawRayPaths;
        p.drawCones = EtasDrawCones;
        return p;
    }();
    return pictures;
}

void Render(Scene1& scene, const RenderRequest& request, const OverlayPictures& pictures)
{
    RenderBody* body = scene.GetRenderBody();
    if (!body || !scene.GetCamera())
        return;
    const uint32_t F = scene.GetDisplayFlags();
    // Display flag 1 shows the stone, flag 4 replaces its traced image by the wire frame, and flag
    // 1024 further down draws both.
    const bool tracedImage = (F & 1) && !(F & 4);
    const bool rebuildTraced = request.requestFlags & REBUILD_TRACE;
    // The multi-threaded pass of render mode 4 delivers its own image.
    const bool keepView = !(scene.GetRenderMode() == 4 && tracedImage);
    const CONFORM P = request.view >> body->placement;
    if (IInclusionArray* inclusions = scene.GetInclusions())
        inclusions->PlaceAll(P);
    GLDevice device(GLDevice::ModeForTarget(request.colourMode));
    // With KEEP_BUFFERS the pass draws over what the colour and depth buffers already hold.
    if (!(request.requestFlags & KEEP_BUFFERS)) {
        glClearColor(request.background[0], request.background[1], request.background[2], 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    double viewPair[2] = {0, 0};
    scene.GetViewPair(viewPair);
    if (keepView) {
        // The push is matched by the pop at the very end under the same condition; a return added
        // in between would leave the matrix stack one level too deep.
        glPushMatrix();
        const double s = scene.GetScale();
        glScaled(s, s, s);
    }
    ViewPolyhedron restore{*body};
    // The viewing direction is turned into the stone's own frame. This has to come before
    // ProjectStone, which reads the body's current polyhedron.
    if (tracedImage || probeActive(scene, pictures))
        body->SetViewPolyhedron((~P).spin(DEVORU(0, 0, -1)));
    ProjectedStone S;
    ProjectStone(body->Current(), P, S);

    // The traced image is painted flat without a depth test and would cover overlays drawn before
    // it. So flags 1 and 1 + 4 + 1024 put the overlays after the stone, while the wire frame alone
    // (1 + 4) lets them go first.
    const bool overlaysLater = (F & 1) && ((F & 1024) || !(F & 4));
    if (keepView && !overlaysLater)
        drawOverlays(scene, request, pictures, S, device, P, viewPair);

    if (F & 1) {
        if (!rebuildTraced && glIsList(1)) {
            glCallList(1);
        } else {
            Picture picture;
            // When keepView is false no list is opened, and the picture is neither closed nor
            // replayed below.
            if (keepView)
                picture.NewListExecute(1);
            std::unique_ptr<PolygonSet> own;
            PolygonSet* store = request.polygonStore;
            if (!store) {
                own = std::make_unique<PolygonSet>(kStoreBlocks);
                store = own.get();
            }
            // The tracer appends at count, so a store the caller passes in again would otherwise
            // keep the polygons of the last pass.
            store->count = 0;
            if (F & 1024) {
                DrawEtasImage(scene, request.view, S, *store, picture, request.combineWeight);
                // Edges come after the image so that they lie on top of it.
                DrawWireFrame(picture, scene, S, request.edgeColour);
            } else if (F & 4) {
                DrawWireFrame(picture, scene, S, request.edgeColour);
            } else {
                DrawEtasImage(scene, request.view, S, *store, picture, request.combineWeight);
            }
            if (keepView) {
                picture.EndList();
                picture.Replay(device);
            }
        }
    }

    // Lists 4 and 5 have no rebuild flag of their own and are renewed together with the traced
    // stone.
    if ((F & 64) && pictures.drawLightRays)
        drawList(4, rebuildTraced, device,
                 [&](Picture& p) { pictures.drawLightRays(scene, S, request.view, p); });

    if (keepView && overlaysLater)
        drawOverlays(scene, request, pictures, S, device, P, viewPair);

    if ((F & 2048) && pictures.drawCones)
        drawList(5, rebuildTraced, device, [&](Picture& p) {
            // The cone settings are in force only while the list is recorded; calling a stored
            // list leaves the scene's record alone.
            RenderConeSettings settings(scene);
            ProjectedStone own;
            ProjectStone(body->Current(), body->placement, own);
            pictures.drawCones(scene, own, request.view, p);
        });

    if (keepView)
        glPopMatrix();
}

}  // namespace gemrender
