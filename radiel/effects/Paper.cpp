/*
 * Keeps one floating-point texture of the paper picture and one height, and uses them in two ways:
 * Draw paints a square itself, while BindTexture and SetUniforms hand the same square to a stone
 * program. PlaceBelowStone sets the height that SetUniforms reads. An option event only marks the
 * texture stale; the next Draw deletes and rebuilds it, so GL work stays in the calls made for
 * drawing. MakeTexture or Draw has to run before BindTexture has a picture to bind.
 */
#include "radiel/effects/Paper.h"

#include "devoru/Devoru.h"
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/environment/TextureMaps.h"
#include "radiel/renderer/Report.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>

namespace radiel {

Paper::Paper(IPaperOptions* options)
{
    options_ = options;
    if (options)
        generator_ = options->CreatePaperGenerator();
    // Options without an event container leave the paper unsubscribed.
    if (!subscription_.Attach(options, -1, this, &Paper::onOptionsEvent))
        Report("the paper options have no event container: the paper does not follow them");
}

Paper::~Paper() { subscription_.Detach(); }

void Paper::PlaceBelowStone(const double* vertices, int count, const CONFORM& stone, const CONFORM& view)
{
    if (!options_)
        return;
    // With automatic distance off, the height comes from the options and the vertices are not
    // looked at.
    if (!options_->GetAutoDistance()) {
        height_ = options_->GetDistance();
        return;
    }
    const SIMILARITY place(stone);
    const SIMILARITY turn(view);
    // Heights are measured along this turned axis, so the lowest vertex is the one with the
    // smallest dot product with up.
    const DEVORU up = turn.matrix | DEVORU(0, 0, 1);
    double lowest = 0.0;
    if (count > 0 && vertices) {
        lowest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i) {
            const DEVORU v(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
            lowest = std::min(lowest, place(v) | up);
        }
        // The small gap keeps the plane from touching the lowest vertex: -0.43 becomes -0.431.
        // Without vertices the height is exactly 0, with no gap.
        lowest -= 0.001;
    }
    height_ = lowest;
    options_->SetDistance(height_);
}

void Paper::BindTexture(bool useUnit, unsigned unit)
{
    if (!shown())
        return;
    // The chosen unit stays active on return; UnbindTexture is what switches back to unit 0.
    glActiveTextureARB(useUnit ? unit : GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void Paper::UnbindTexture(bool useUnit, unsigned unit)
{
    if (!shown())
        return;
    glActiveTextureARB(useUnit ? unit : GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

void Paper::MakeTexture()
{
    if (texture_ == 0)
        glGenTextures(1, &texture_);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A generator exists only if the options made it, so options_ is set inside this branch.
    // GetTextureName supplies the side n, and pixels must hold n * n * 3 floats.
    if (float* pixels = generator_ ? generator_->GetPixels(options_.get()) : nullptr) {
        const int n = options_->GetTextureName();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F_ARB, n, n, 0, GL_RGB, GL_FLOAT, pixels);
    }
    SetBorderedTexture(GL_TEXTURE_2D, GL_LINEAR);
}

void Paper::Draw(IHDRData* data)
{
    if (!shown())
        return;
    // Must come before the test for 0: releasing zeroes texture_, which makes the next step
    // rebuild it, and clears dirty_.
    if (dirty_) {
        ReleaseTexture();
    }
    if (texture_ == 0)
        MakeTexture();
    glDisable(GL_BLEND);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    double light[3] = {0, 0, 0};
    if (IEnvironment* environment = data ? data->GetEnvironment() : nullptr)
        environment->GetDominantLightColor(light);
    const double pi = 3.141592653589793;
    // Modulation multiplies the picture by light / pi, the radiance of a white diffuse surface
    // under that light. Without an environment the paper is black.
    glColor4d(light[0] / pi, light[1] / pi, light[2] / pi, 1.0);
    const double s = options_->GetPaperSize();
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex3d(-s / 2, 0, -s / 2);
    glTexCoord2d(1, 0);
    glVertex3d(s / 2, 0, -s / 2);
    glTexCoord2d(1, 1);
    glVertex3d(s / 2, 0, s / 2);
    glTexCoord2d(0, 1);
    glVertex3d(-s / 2, 0, s / 2);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void Paper::SetUniforms(const CShaderProgram& program, const double lighting[3])
{
    if (!shown())
        return;
    const float h = float(height_);
    const float size = float(options_->GetPaperSize());
    // Sampler 1 matches the unit BindTexture uses when useUnit is false.
    program.SetSampler("Paper", 1);
    program.SetUniform1f("Plane3_Enable", 1.0f);
    program.SetUniform3f("Plane3_Center", 0, h, 0);
    program.SetUniform3f("Plane3_AxisX", 1, 0, 0);
    program.SetUniform3f("Plane3_AxisY", 0, 0, 1);
    program.SetUniform3f("Plane3_Norm", 0, -1, 0);
    program.SetUniform1f("Plane3_D", -h);
    // Each axis is given as start and length: a size of 10 gives -5, 10, -5, 10, the same square
    // Draw paints.
    program.SetUniform4f("Plane3_Dimensions", -size / 2, size, -size / 2, size);
    program.SetUniform4f("Plane3_DimTexCoords", 0, 1, 0, 1);
    program.SetUniform1f("Paper_Brightness", 1.0f);
    program.SetUniform3f("PaperLighting", float(lighting[0]), float(lighting[1]), float(lighting[2]));
}

void Paper::ReleaseTexture()
{
    if (texture_)
        glDeleteTextures(1, &texture_);
    texture_ = 0;
    dirty_ = false;
}

int32_t Paper::onOptionsEvent(IEventsContainer*, int32_t events, void*)
{
    if (!(events & 2))
        return 0;
    if (generator_)
        generator_->Reset();
    // With no texture yet there is nothing stale, since Draw will build one anyway.
    if (texture_)
        dirty_ = true;
    return 0;
}

}  // namespace radiel
