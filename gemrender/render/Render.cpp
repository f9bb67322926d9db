#include "gemrender/render/Render.h"

#include "gemrender/GLDevice.h"
#include "gemrender/Picture.h"
#include "gemrender/RenderBody.h"
#include "gemrender/render/EtasImage.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/render/WireFrame.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"

#include <GL/gl.h>

#include <memory>

namespace gemrender {

void Render(Scene1& scene, const RenderRequest& request)
{
    RenderBody* body = scene.GetRenderBody();
    if (!body || !scene.GetCamera())
        return;
    const uint32_t F = scene.GetDisplayFlags();
    const bool tracedImage = (F & 1) && !(F & 4);
    // The multi-threaded pass of render mode 4 delivers its own image.
    const bool keepView = !(scene.GetRenderMode() == 4 && tracedImage);
    const CONFORM P = request.view >> body->placement;
    if (IInclusionArray* inclusions = scene.GetInclusions())
        inclusions->PlaceAll(P);
    GLDevice device(GLDevice::ModeForTarget(request.colourMode));
    if (!(request.requestFlags & KEEP_BUFFERS)) {
        glClearColor(request.background[0], request.background[1], request.background[2], 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (keepView) {
        glPushMatrix();
        const double s = scene.GetScale();
        glScaled(s, s, s);
    }
    ProjectedStone stone;
    ProjectStone(body->Current(), P, stone);
    if (F & 1) {
        if (!(request.requestFlags & REBUILD_TRACE) && glIsList(1)) {
            glCallList(1);
        } else {
            Picture picture;
            if (keepView)
                picture.NewListExecute(1);
            std::unique_ptr<PolygonSet> own;
            PolygonSet* store = request.polygonStore;
            if (!store) {
                own = std::make_unique<PolygonSet>(kStoreBlocks);
                store = own.get();
            }
            store->count = 0;
            if (F & 1024) {
                DrawEtasImage(scene, stone, *store, picture, request.combineWeight);
                DrawWireFrame(picture, scene, stone, request.edgeColour);
            } else if (F & 4) {
                DrawWireFrame(picture, scene, stone, request.edgeColour);
            } else {
                DrawEtasImage(scene, stone, *store, picture, request.combineWeight);
            }
            if (keepView) {
                picture.EndList();
                picture.Replay(device);
            }
        }
    }
    if (keepView)
        glPopMatrix();
}

}  // namespace gemrender
