// The diamond renderer's inclusion painting: a region of the stone image is
// copied into target 2, each inclusion's faces are painted into target 1
// through the inclusion programs, committed into the copy over the mesh's
// faces and the copy pasted back into target 0 inside the region's outline.
#include "radiel/GemRecords.h"
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/IInclusionTextureManager.h"
#include "radiel/renderer/DiamondHDRRenderer.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <cmath>

namespace radiel {

namespace {

// The normalised position of p under the 4 x 4 matrix q.
void project(const double q[16], const double p[3], double n[3]) { TransformPoint4(q, p, n); }

void projectCorner(const double q[16], const InclReflCorner& c, double n[3])
{
    const double p[3] = {c.x, c.y, c.z};
    project(q, p, n);
}

// Pixel of a normalised position in a target of w x h.
double pixel(double n, int size) { return (n + 1) * 0.5 * size; }

bool faceReadable(const InclusionFace& face)
{
    return face.cornerCount > 0 && face.corners && face.cornerIndex;
}

}  // namespace

// Here 1 means that no frame is open, unlike in the preparation calls. A result of 0 also ensures
// an environment, which faceHemisphere uses without a test.
int CDiamondHDRRenderer::inclusionCheck() const
{
    if (!targets.IsActive())
        return 1;
    return Environment() ? 0 : 2;
}

IInclusionTextureManager* CDiamondHDRRenderer::inclusionTextures() const
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    return ex ? ex->GetInclusionTextureManager() : nullptr;
}

void CDiamondHDRRenderer::faceHemisphere(const double normal[3], const double* multiplier, double out[3]) const
{
    Environment()->GetHemisphereColor(viewSpin(DEVORU(normal[0], normal[1], normal[2])), out);
    if (multiplier)
        for (int i = 0; i < 3; ++i)
            out[i] *= multiplier[i];
}

void CDiamondHDRRenderer::drawInclusionPolygon(const InclusionFace& face, const double colour[3], double alpha) const
{
    glColor4d(colour[0], colour[1], colour[2], alpha);
    if (!faceReadable(face))
        return;
    glBegin(GL_POLYGON);
    for (int32_t j = 0; j < face.cornerCount; ++j) {
        const InclReflCorner& V = face.corners[face.cornerIndex[j]];
        double n[3];
        projectCorner(imageViewProjection, V, n);
        // The four texture coordinates carry two positions: u and v for the inclusion's
        // photograph, and the corner's pixel in an image-sized target, by which a program can look
        // up the copy in target 2.
        glTexCoord4d(V.u, V.v, pixel(n[0], imageWidth), pixel(n[1], imageHeight));
        glVertex3f(V.x, V.y, V.z);
    }
    glEnd();
}

// Leaves state for the calls that follow: imageProjection loaded, blending on and one saved
// projection matrix on the stack. A null region changes none of this and opens no region.
int32_t CDiamondHDRRenderer::CopyRegion(const InclusionRegion* region)
{
    if (const int check = inclusionCheck())
        return check;
    if (!region)
        return 0;
    targets.BindTarget(2);
    glViewport(0, 0, imageWidth, imageHeight);
    PushIdentityMatrices();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    targets.BindTargetTexture(0, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Modulating with alpha 0 keeps the colours and clears the alpha of the copy. PasteRegion lets
    // through only alpha above 0, so pixels that no commit has touched are not pasted.
    glColor4d(1, 1, 1, 0);

    double n[3];
    project(imageViewProjection, region->minX, n);
    // Each side is widened by one normalised unit, half the target: extremes at -0.2 and 0.3
    // become -1.2 and 1.3, beyond the visible range of -1 to 1. The part outside the view is
    // clipped together with its texture coordinates.
    const double x0 = n[0] - 1;
    project(imageViewProjection, region->maxX, n);
    const double x1 = n[0] + 1;
    project(imageViewProjection, region->minY, n);
    const double y0 = n[1] - 1;
    project(imageViewProjection, region->maxY, n);
    const double y1 = n[1] + 1;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        // Texture coordinates count pixels of the internal size while the viewport has the image
        // size, so the copy is resampled: with widths of 800 and 400, position 0 reads at 400 and
        // lands at 200.
        glTexCoord2d(pixel(c[0], internalWidth), pixel(c[1], internalHeight));
        glVertex3d(c[0], c[1], 1);
    }
    glEnd();

    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_TEXTURE_2D);
    // Only the modelview matrix is popped. The projection saved by PushIdentityMatrices stays on
    // the stack below imageProjection, and openRegions counts it until PasteRegion takes it off.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(imageProjection);
    glMatrixMode(GL_MODELVIEW);
    ++openRegions;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return 0;
}

int32_t CDiamondHDRRenderer::PasteRegion(const InclusionRegion* region)
{
    if (const int check = inclusionCheck())
        return check;
    if (IInclusionTextureManager* manager = inclusionTextures())
        manager->Unbind();
    targets.BindTarget(0);
    targets.AttachDepth(false, true);
    glViewport(0, 0, internalWidth, internalHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    targets.BindTargetTexture(2, 0);
    // The image-sized copy may be enlarged on its way back, which linear filtering smooths. The
    // filter is a property of the texture, so it is set to nearest again below while the texture
    // is still bound.
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);

    // Fewer than three points make no polygon. Nothing is pasted then, but the state and the
    // matrix stack are still restored below.
    if (region && region->outline && region->outlineCount >= 3) {
        glBegin(GL_POLYGON);
        for (int32_t i = 0; i < region->outlineCount; ++i) {
            const float* o = region->outline + 3 * size_t(i);
            const double p[3] = {o[0], o[1], o[2]};
            double n[3];
            project(internalViewProjection, p, n);
            // CopyRegion kept the normalised position of every pixel, so one position serves both
            // sides: at 0.5, with an image width of 400 and an internal width of 800, pixel 300 is
            // read and pixel 600 written.
            glTexCoord2d(pixel(n[0], imageWidth), pixel(n[1], imageHeight));
            glVertex2d(n[0], n[1]);
        }
        glEnd();
    }

    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    // Pops only what a CopyRegion left behind, so a paste without an open region does not
    // underflow the projection stack.
    if (openRegions > 0) {
        glPopMatrix();
        --openRegions;
    }
    glMatrixMode(GL_MODELVIEW);
    return 0;
}

// Has to come before the faces are drawn, since the drawing calls select neither target nor
// program themselves. A null slot counts as -1, and a slot without a texture takes the plain
// program.
int32_t CDiamondHDRRenderer::SelectInclusionProgram(const int32_t* slot, const double* colour, int32_t,
                                                    float defocusAlpha)
{
    if (const int check = inclusionCheck())
        return check;
    const int32_t s = slot ? *slot : -1;
    IInclusionTextureManager* manager = inclusionTextures();
    targets.BindTarget(1);
    if (manager)
        manager->BindForSlot(s);
    targets.BindTargetTexture(2, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_BLEND);
    const bool photo = manager && manager->HasTexture(s);
    const std::shared_ptr<CShaderProgram>& program = photo ? inclusionSourceProgram : inclusionProgram;
    if (!program)
        return 0;
    program->Use();
    // The locations lie in two runs: entries 0 to 2 for the plain program (copy, base colour,
    // defocus) and 3 to 6 for the photo program, which puts its photo sampler in front. The copy's
    // location is therefore at[1] with a photo and at[0] without. A location of -1 marks a uniform
    // the program does not have.
    const int* at = inclusionLocations + (photo ? 3 : 0);
    const double none[3] = {1, 1, 1};
    const double* c = colour ? colour : none;
    if (photo && at[0] != -1)
        glUniform1iARB(at[0], 0);
    const int dst = photo ? at[1] : at[0];
    const int base = photo ? at[2] : at[1];
    const int defocus = photo ? at[3] : at[2];
    if (dst != -1)
        glUniform1iARB(dst, 1);
    if (base != -1)
        glUniform3fARB(base, float(c[0]), float(c[1]), float(c[2]));
    if (defocus != -1)
        glUniform1fARB(defocus, defocusAlpha);
    return 0;
}

int32_t CDiamondHDRRenderer::CommitInclusionMesh(const InclusionMesh* mesh, int32_t)
{
    if (const int check = inclusionCheck())
        return check;
    // The copying below relies on fixed-function texturing; GL_REPLACE has no effect while a
    // fragment shader is in use.
    CShaderProgram::Unuse();
    // Target 2 is about to be drawn into, and reading its texture at the same time would be a
    // feedback loop with undefined results.
    targets.UnbindTextureUnit(1);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_TEXTURE_2D);
    targets.BindTarget(2);
    PushIdentityMatrices();
    glActiveTextureARB(GL_TEXTURE0_ARB);
    if (IInclusionTextureManager* manager = inclusionTextures())
        manager->Unbind();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    targets.BindTargetTexture(1, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    if (mesh && mesh->cornerData && mesh->faces) {
        for (int32_t k = 0; k < mesh->faceCount; ++k) {
            const InclusionFace* face = mesh->faces[k];
            if (!face || face->cornerCount <= 0 || !face->cornerIndex)
                continue;
            glBegin(GL_POLYGON);
            for (int32_t j = 0; j < face->cornerCount; ++j) {
                const int32_t i = face->cornerIndex[j];
                // A bad index drops this one corner and the polygon goes on with the rest, whereas
                // drawMesh skips the entire face.
                if (i < 0 || i >= mesh->cornerTotal)
                    continue;
                double n[3];
                projectCorner(imageViewProjection, mesh->cornerData[i], n);
                // Position and texture coordinate both come from the same image pixel, so each
                // texel of target 1 returns to its own place in target 2, and only the areas under
                // the mesh's faces are copied.
                glTexCoord2d(pixel(n[0], imageWidth), pixel(n[1], imageHeight));
                glVertex2d(n[0], n[1]);
            }
            glEnd();
        }
    }
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_TEXTURE_2D);
    PopMatrices();
    return 0;
}

int CDiamondHDRRenderer::drawMesh(const InclusionMesh* mesh, const InclusionLight* light, float alpha,
                                  const double* multiplier)
{
    if (const int check = inclusionCheck())
        return check;
    if (!mesh || !light)
        return 0;
    if (IInclusionTextureManager* manager = inclusionTextures())
        manager->BindForSlot(mesh->inclusion);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double intensity = light->shading[2];
    if (mesh->cornerData && mesh->faces) {
        // The arrays point straight into the corner records, so InclReflCorner must begin with the
        // floats u, v, x, y, z in that order; the stride steps over further members. The call also
        // turns the colour array off, so the glColor4d below holds for the whole face.
        glInterleavedArrays(GL_T2F_V3F, sizeof(InclReflCorner), mesh->cornerData);
        for (int32_t k = 0; k < mesh->faceCount; ++k) {
            const InclusionFace* face = mesh->faces[k];
            if (!face || face->cornerCount <= 0 || !face->cornerIndex)
                continue;
            bool inside = true;
            // All indices are tested beforehand because glDrawElements would read outside
            // cornerData for a bad one. Ruling out negative values also lets the signed indices be
            // passed as unsigned.
            for (int32_t j = 0; j < face->cornerCount && inside; ++j)
                inside = face->cornerIndex[j] >= 0 && face->cornerIndex[j] < mesh->cornerTotal;
            if (!inside)
                continue;
            double h[3];
            faceHemisphere(face->normal, multiplier, h);
            glColor4d(light->colour[0] * h[0] * intensity, light->colour[1] * h[1] * intensity,
                      light->colour[2] * h[2] * intensity, alpha);
            glDrawElements(GL_POLYGON, face->cornerCount, GL_UNSIGNED_INT, face->cornerIndex);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisable(GL_BLEND);
    return 0;
}

int CDiamondHDRRenderer::drawFace(const InclusionFace* face, const double* parameters, const double* multiplier)
{
    if (const int check = inclusionCheck())
        return check;
    if (!face || !parameters)
        return 0;
    double h[3];
    faceHemisphere(face->normal, multiplier, h);
    // parameters[2] scales the light and parameters[0] lowers the opacity: with 0.5 and 0.25, a
    // hemisphere light of 0.8 gives colour 0.4 and alpha 0.75.
    const double colour[3] = {parameters[2] * h[0], parameters[2] * h[1], parameters[2] * h[2]};
    drawInclusionPolygon(*face, colour, 1 - parameters[0]);
    return 0;
}

int CDiamondHDRRenderer::drawFaceLit(const InclusionFace* face, const double* parameters,
                                     const gemrender::TraceBuffers* paths, const double* multiplier)
{
    if (const int check = inclusionCheck())
        return check;
    if (!face || !parameters)
        return 0;
    IEnvironment* environment = Environment();
    double h[3];
    faceHemisphere(face->normal, multiplier, h);
    double sum[3] = {0, 0, 0};
    double weights = 0;
    auto add = [&](const DEVORU& S, const DEVORU& D, double weight, const DEVORU* filter) {
        const double start[3] = {S.x, S.y, S.z}, along[3] = {D.x, D.y, D.z};
        double q[3];
        CarryToSphere(start, along, panoramaRadiusSquared, q);
        DEVORU hit(q[0], q[1], q[2]);
        // A start at the centre of an unbounded panorama looks along D.
        const double length = abs(hit);
        hit = length > 0 ? hit * (1 / length) : D;
        double c[3];
        environment->GetDirectionColor(viewSpin(hit), c);
        if (filter) {
            c[0] *= filter->x;
            c[1] *= filter->y;
            c[2] *= filter->z;
        }
        for (int i = 0; i < 3; ++i)
            sum[i] += weight * c[i];
        // The weight is counted without the filter, so light absorbed along a path is not replaced
        // by more hemisphere light below.
        weights += weight;
    };
    if (paths) {
        const gemrender::TraceBuffers& r = *paths;
        // List A: one direction per path.
        for (int32_t s = 0; s < r.segmentsFilled; ++s) {
            const size_t i = size_t(s);
            // The lists run in parallel but may be shorter than the fill count, so an entry is
            // used only when each list it needs reaches that far and its flag is 1.
            if (i >= r.segmentExitPoints.size() || i >= r.segmentExitDirections.size() ||
                i >= r.segmentFlags.size() || i >= r.segmentWeights.size() || r.segmentFlags[i] != 1)
                continue;
            // A multiplier that is not null also switches on the paths' own colours, whatever its
            // values; a path without a stored colour stays unfiltered.
            const DEVORU* filter = multiplier && i < r.segmentColours.size() ? &r.segmentColours[i] : nullptr;
            add(r.segmentExitPoints[i], r.segmentExitDirections[i], r.segmentWeights[i], filter);
        }
        // List B: the first vertex of each path.
        for (int32_t p = 0; p < r.filled; ++p) {
            const size_t i = size_t(p);
            if (i >= r.nearCorners.size() || i >= r.exitDirections.size() || i >= r.exitFlags.size() ||
                i >= r.exitWeights.size() || r.nearCorners[i].empty() || r.exitDirections[i].empty() ||
                r.exitFlags[i] != 1)
                continue;
            const DEVORU* filter = multiplier && i < r.absorbedColours.size() ? &r.absorbedColours[i] : nullptr;
            add(r.nearCorners[i][0], r.exitDirections[i][0], r.exitWeights[i], filter);
        }
    }
    // The hemisphere light fills the weight the paths leave over: with parameters[1] at 0.3,
    // parameters[2] at 0.5 and paths weighing 0.6, its share is 0.2. Without paths it takes the
    // full 0.8.
    const double share = parameters[2] + parameters[1] - weights;
    const double colour[3] = {sum[0] + share * h[0], sum[1] + share * h[1], sum[2] + share * h[2]};
    drawInclusionPolygon(*face, colour, 1 - parameters[0]);
    return 0;
}

int32_t CDiamondHDRRenderer::DrawInclusionMesh(const InclusionMesh* mesh, const InclusionLight* light, float alpha)
{
    return drawMesh(mesh, light, alpha, nullptr);
}

int32_t CDiamondHDRRenderer::DrawInclusionMeshTinted(const InclusionMesh* mesh, const InclusionLight* light,
                                                     float alpha, const double* multiplier)
{
    const double one[3] = {1, 1, 1};
    return drawMesh(mesh, light, alpha, multiplier ? multiplier : one);
}

int32_t CDiamondHDRRenderer::DrawInclusionFace(const InclusionFace* face, const double* parameters)
{
    return drawFace(face, parameters, nullptr);
}

int32_t CDiamondHDRRenderer::DrawInclusionFaceTinted(const InclusionFace* face, const double* parameters,
                                                     const double* multiplier)
{
    const double one[3] = {1, 1, 1};
    return drawFace(face, parameters, multiplier ? multiplier : one);
}

int32_t CDiamondHDRRenderer::DrawInclusionFaceLit(const InclusionFace* face, const double* parameters,
                                                  const gemrender::TraceBuffers* paths)
{
    return drawFaceLit(face, parameters, paths, nullptr);
}

int32_t CDiamondHDRRenderer::DrawInclusionFaceLitTinted(const InclusionFace* face, const double* parameters,
                                                        const gemrender::TraceBuffers* paths,
                                                        const double* multiplier)
{
    const double one[3] = {1, 1, 1};
    // A missing multiplier becomes ones and not null: the hemisphere light stays unchanged, but
    // the path colours are still applied, which the untinted call does not do.
    return drawFaceLit(face, parameters, paths, multiplier ? multiplier : one);
}

}  // namespace radiel
