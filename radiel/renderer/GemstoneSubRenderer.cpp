/*
 * Adds the stone's light paths and its surface reflection to the image by additive blending.
 * BeginPaths binds the program, matrix and vertex arrays, DrawFacetPaths then draws one record per
 * call, and EndPaths undoes the setup, so the three belong together in this order. DrawSurface
 * sets up and restores its own state and uses the second stone program. Both ways draw into the
 * renderer's current target and share its uniforms and textures.
 */
#include "radiel/GemRecords.h"
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/renderer/DiamondHDRRenderer.h"
#include "radiel/renderer/Dispersion.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

namespace radiel {

// With the eye at (0, 0, 10), a centre at (0, 0, 1) and the normal (0, 0, 1), the view direction
// is (0, 0, -1) and the product -1, so the facet counts. The margin of 0.001 leaves out facets
// within about 0.06 degrees of edge-on. Neither the normal nor the distance to the eye may be
// zero.
bool FaceTurnedToEye(const DEVORU& normal, const DEVORU& centre, const DEVORU& eye)
{
    DEVORU view = centre - eye;
    view = view * (1 / abs(view));
    return ((normal * (1 / abs(normal))) | view) < -0.001;
}

int CDiamondHDRSubRendererGemstone::BeginPaths()
{
    CDiamondHDRRenderer& r = *renderer_;
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    // The matching glPopMatrix is in EndPaths, so the camera matrix stays loaded for the records
    // in between.
    glPushMatrix();
    glLoadMatrixd(r.cameraMatrix);
    if (!r.SetStoneUniforms(*r.stoneProgram, true))
        return 1;
    // -1 lies outside the sample indices from 0 up that DrawFacetPaths sets in modes 2 to 4. A
    // location of -1 means the program has no such uniform.
    if (r.waveLengthLocation != -1)
        glUniform1fARB(r.waveLengthLocation, -1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // glDrawArrays reads from every enabled array, so those without a pointer set here must be
    // off.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    return 0;
}

namespace {

// Whether the record's arrays hold what its counts promise; a record that
// does not is drawn as far as it does.
bool pathFits(const gemrender::TraceBuffers& r, size_t i, size_t n)
{
    // Per path there is one flag and one weight, but n corners and n directions, because GL reads
    // n elements from each of these two arrays.
    return i < r.nearCorners.size() && i < r.exitDirections.size() && i < r.exitFlags.size() &&
           i < r.exitWeights.size() && r.nearCorners[i].size() >= n && r.exitDirections[i].size() >= n;
}

bool segmentFits(const gemrender::TraceBuffers& r, size_t s)
{
    // A segment has a single point and direction for the whole polygon, so the corner count plays
    // no part.
    return s < r.segmentExitPoints.size() && s < r.segmentExitDirections.size() && s < r.segmentFlags.size() &&
           s < r.segmentWeights.size();
}

}  // namespace

int CDiamondHDRSubRendererGemstone::DrawFacetPaths(int, const gemrender::TraceBuffers& record, int mode, int index)
{
    CDiamondHDRRenderer& r = *renderer_;
    const int n = record.deliveredCount;
    // GL reads n positions straight from scratch, so a count beyond its size would read past the
    // end.
    if (n <= 0 || size_t(n) > record.scratch.size())
        return 0;
    glVertexPointer(3, GL_DOUBLE, 0, record.scratch.data());
    switch (mode) {
    case 0:
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        break;
    case 1:
        // Index 0 writes blue, 1 green and 2 red. Alpha stays masked in the modes handled here, so
        // the target keeps its own.
        if (index >= 0 && index <= 2)
            glColorMask(index == 2, index == 1, index == 0, GL_FALSE);
        break;
    case 2:
    case 3:
    case 4: {
        const DispersionTable* table = GetDispersionTable(mode == 2 ? 20 : mode == 3 ? 40 : 80);
        // The table has entries 0 to samples - 1; another index draws nothing and leaves mask and
        // uniforms untouched.
        if (index < 0 || index >= table->samples)
            return 0;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        if (r.waveLengthLocation != -1)
            glUniform1fARB(r.waveLengthLocation, float(index));
        if (r.rgbTryLocation != -1)
            glUniform3fvARB(r.rgbTryLocation, 1, table->rgbTry[index]);
        if (r.rgbILocation != -1)
            glUniform3fvARB(r.rgbILocation, 1, table->rgbI[index]);
        break;
    }
    default:
        break;
    }
    auto alpha = [&](double weight) {
        if (r.alphaLocation != -1)
            glUniform1fARB(r.alphaLocation, float(weight));
    };
    const int k = record.segmentsFilled;
    if (k > 0) {
        // With these arrays off, GL uses the current normal and texture coordinate for all
        // corners, which carry the segment's exit direction and point.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        for (int s = k - 1; s >= 0; --s) {
            if (!segmentFits(record, size_t(s)) || record.segmentFlags[size_t(s)] != 1)
                continue;
            alpha(record.segmentWeights[size_t(s)]);
            const DEVORU& d = record.segmentExitDirections[size_t(s)];
            const DEVORU& p = record.segmentExitPoints[size_t(s)];
            glNormal3d(d.x, d.y, d.z);
            glTexCoord3d(p.x, p.y, p.z);
            glDrawArrays(GL_POLYGON, 0, n);
        }
        // The paths below and the next record need both arrays on again.
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // The positions stay the same, while directions, near corners and weight change per path. A
    // record with 2 usable segments and 3 usable paths thus draws the same polygon five times, and
    // the results add up.
    for (int i = record.filled - 1; i >= 0; --i) {
        if (!pathFits(record, size_t(i), size_t(n)) || record.exitFlags[size_t(i)] != 1)
            continue;
        alpha(record.exitWeights[size_t(i)]);
        // Stride 0 means tightly packed triples of doubles, so the elements must consist of
        // exactly x, y and z.
        glNormalPointer(GL_DOUBLE, 0, record.exitDirections[size_t(i)].data());
        glTexCoordPointer(3, GL_DOUBLE, 0, record.nearCorners[size_t(i)].data());
        glDrawArrays(GL_POLYGON, 0, n);
    }
    return 0;
}

int CDiamondHDRSubRendererGemstone::EndPaths()
{
    CDiamondHDRRenderer& r = *renderer_;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    CShaderProgram::Unuse();
    r.UnbindStoneTextures();
    glDisable(GL_BLEND);
    // A channel mask left by mode 1 would otherwise carry over into later drawing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return 0;
}

int CDiamondHDRSubRendererGemstone::DrawSurface()
{
    CDiamondHDRRenderer& r = *renderer_;
    if (r.errorState)
        return r.errorState;
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(r.stoneCameraMatrix);
    // Both the failing and the normal exit run this, which keeps the matrix stack balanced.
    auto finish = [&] {
        CShaderProgram::Unuse();
        r.UnbindStoneTextures();
        glDisable(GL_BLEND);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    };
    if (!r.SetStoneUniforms(*r.stoneProgram2, false)) {
        finish();
        return -1;
    }
    IHDRData* data = r.data;
    const gemrender::PolyhedronArrays* stone = data->GetPolyhedron();
    const CONFORM* pose = data->GetViewA();
    if (stone && pose) {
        const double eta = data->CallCrystalOperation();
        // The inverse spin brings the eye into the stone's frame, where vertices and normals can
        // be used as stored.
        const DEVORU eye = (~pose->spin)(DEVORU(0, 0, data->GetValueB()));
        for (const gemrender::PolySide& side : stone->sides) {
            const size_t count = side.loop.size() > 0 ? side.loop.size() - 1 : 0;
            if (count < 3)
                continue;
            DEVORU centre(0, 0, 0);
            // The loop's last entry closes it and is left out; counting it would weight one corner
            // twice in the mean.
            for (size_t i = 0; i < count; ++i)
                centre = centre + stone->vertices[side.loop[i]];
            centre = centre * (1.0 / double(count));
            const DEVORU& normal = side.plane.normal;
            if (!FaceTurnedToEye(normal, centre, eye))
                continue;
            glNormal3d(normal.x, normal.y, normal.z);
            glBegin(GL_POLYGON);
            for (size_t i = 0; i < count; ++i) {
                const DEVORU& v = stone->vertices[side.loop[i]];
                DEVORU toVertex = v - eye;
                toVertex = toVertex * (1 / abs(toVertex));
                const double F = FresnelReflectance(toVertex | normal, eta);
                // The reflectance goes into the colour, not alpha, because GL_ONE, GL_ONE blending
                // ignores alpha. It is computed per corner and interpolated across the facet.
                glColor4d(F, F, F, 1);
                glVertex3d(v.x, v.y, v.z);
            }
            glEnd();
        }
    }
    finish();
    return 0;
}

}  // namespace radiel
