/*
 * Gives the renderer an off-screen place to draw, with floating-point textures that a chain of
 * full-screen passes writes and reads in turn. Setup makes the context and targets, Activate and
 * Deactivate bracket the drawing, and RunPipeline turns each shader pass into one textured
 * rectangle. BeginUse and EndUse keep a stack of the caller's bindings so that brackets can nest.
 * Setup, Resize and Destroy open their own bracket, while binding, reading pixels, registering
 * programs and running a pipeline act on whatever context is current, so they belong between
 * Activate and Deactivate. The targets share one framebuffer object, and BindTarget decides which
 * texture it currently draws into.
 */
#include "radiel/renderer/RenderTargets.h"

#include "radiel/environment/TextureMaps.h"
#include "radiel/renderer/Pipeline.h"
#include "radiel/renderer/Report.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <algorithm>

namespace radiel {

namespace {

// Reading the error also clears it, so each call reports only what went wrong since the last one.
bool glFailed() { return glGetError() != GL_NO_ERROR; }

void clearGlErrors()
{
    // A lost context keeps answering an error: stop after a few.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

RenderTargetSet::RenderTargetSet() : textureTarget_(GL_TEXTURE_2D) {}

RenderTargetSet::~RenderTargetSet() { Destroy(); }

// The caller's binding is pushed before the switch, and stays pushed when MakeCurrent fails, so
// each BeginUse needs its EndUse whatever it returned. Without an own context both do nothing and
// report success.
bool RenderTargetSet::BeginUse()
{
    if (!context_)
        return true;
    saved_.emplace_back();
    return context_->MakeCurrent();
}

bool RenderTargetSet::EndUse()
{
    if (!context_)
        return true;
    if (saved_.empty())
        return false;
    // Copied, because pop_back destroys the element that back() refers to.
    const platform::SavedGlxBinding binding = saved_.back();
    saved_.pop_back();
    return binding.Restore();
}

// May be called with count 0 to get only the context; created_ then stays false and a later Resize
// returns 1. An own context made by an earlier call is kept, and share is then not looked at.
int RenderTargetSet::Setup(int width, int height, bool scaledDepth, bool baseDepth, float scale, int count, int,
                           void* share)
{
    withScaledDepth_ = scaledDepth;
    withBaseDepth_ = baseDepth;
    width_ = width;
    height_ = height;
    count_ = count;
    // Without a display the set draws in whatever context is current.
    if (!context_ && platform::OffscreenGlx::DisplayAvailable()) {
        auto context = std::make_unique<platform::OffscreenGlx>();
        std::string error;
        // Made on this thread's current binding: put it back at once, the
        // bracket below makes the set's own current.
        const platform::SavedGlxBinding before;
        const bool made = context->Create(1, 1, error, false, share);
        before.Restore();
        if (!made) {
            Report("no OpenGL context for the render targets: " + error);
            return 3;
        }
        context_ = std::move(context);
    }
    BeginUse();
    // Has GLEW load every entry point the driver offers, even where the extension string does not
    // list it. glewInit needs a current context, hence its place inside the bracket, and it can
    // leave a GL error behind that must not count against the targets.
    glewExperimental = GL_TRUE;
    glewInit();
    clearGlErrors();
    // Keeps the scale above zero. Resize clamps the same way, so its comparison with scale_ holds
    // for the same request.
    scale_ = std::max(scale, 0.0001f);
    int result = 0;
    if (count > 0)
        result = create(width, height, scaledDepth, baseDepth, count, scale_);
    pending_ = 0;
    EndUse();
    return result;
}

// Only target 0 is scaled, and the result is cut down to a whole number: a width of 1921 at scale
// 0.5 gives 960. Every other index has the full width.
int RenderTargetSet::TargetWidth(int index) const { return index == 0 ? int(scale_ * float(width_)) : width_; }

int RenderTargetSet::TargetHeight(int index) const { return index == 0 ? int(scale_ * float(height_)) : height_; }

// Expects the context to be current and older targets to be released already, since it overwrites
// their names. The size and scale are stored first because TargetWidth and TargetHeight read them.
int RenderTargetSet::create(int width, int height, bool scaledDepth, bool baseDepth, int count, float scale)
{
    width_ = width;
    height_ = height;
    // Set before the size check, so that after a size of 0 a later Resize to a usable size still
    // builds the targets.
    created_ = true;
    if (width <= 0 || height <= 0)
        return 2;
    clearGlErrors();
    count_ = count;
    scale_ = scale;
    // Rectangle textures are addressed in pixels rather than 0 to 1, which is why RunPipeline uses
    // widths and heights as texture coordinates.
    textureTarget_ = GL_TEXTURE_RECTANGLE_ARB;
    textures_.assign(size_t(count), 0);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glGenFramebuffersEXT(1, &framebuffer_);
    glGenTextures(count, textures_.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    bool failed = glFailed();
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, textures_[size_t(i)]);
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA16F_ARB, TargetWidth(i), TargetHeight(i), 0, GL_RGBA,
                     GL_FLOAT, nullptr);
        // Target 0 may differ in size from the others and is read with interpolation; the rest are
        // read pixel for pixel.
        SetBorderedTexture(GL_TEXTURE_RECTANGLE_ARB, i == 0 ? GL_LINEAR : GL_NEAREST);
        // glFailed stands first so that it is called even after an earlier failure; the other way
        // round, || would skip it and leave the error pending.
        failed = glFailed() || failed;
    }
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    // Only allocates the storage; AttachDepth connects it later. There are two buffers because
    // EXT_framebuffer_object wants all attachments of a framebuffer in one size, and target 0 has
    // its own.
    auto depth = [&](unsigned& name, int w, int h) {
        glGenRenderbuffersEXT(1, &name);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        failed = glFailed() || failed;
    };
    if (scaledDepth)
        depth(scaledDepth_, TargetWidth(0), TargetHeight(0));
    if (baseDepth)
        depth(baseDepth_, width, height);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return failed ? 3 : 0;
}

// Needs the context that owns the names to be current. created_ is left alone, so Resize can go on
// to create.
void RenderTargetSet::releaseTargets()
{
    if (!created_)
        return;
    if (scaledDepth_)
        glDeleteRenderbuffersEXT(1, &scaledDepth_);
    if (baseDepth_)
        glDeleteRenderbuffersEXT(1, &baseDepth_);
    if (!textures_.empty())
        glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    if (framebuffer_)
        glDeleteFramebuffersEXT(1, &framebuffer_);
    // Names that are gone must not be bound or deleted again.
    scaledDepth_ = baseDepth_ = framebuffer_ = 0;
    textures_.clear();
}

// The new size and scale are kept even when there are no targets to rebuild. A rebuild uses the
// count and depth choices remembered from Setup, and the old contents are lost.
int RenderTargetSet::Resize(int width, int height, float scale)
{
    const float s = std::max(scale, 0.0001f);
    if (width == width_ && height == height_ && s == scale_)
        return 0;
    width_ = width;
    height_ = height;
    scale_ = s;
    BeginUse();
    int result = 1;
    if (created_) {
        releaseTargets();
        result = create(width, height, withScaledDepth_, withBaseDepth_, count_, s);
    }
    EndUse();
    return result;
}

void RenderTargetSet::Activate()
{
    BeginUse();
    // A pending index of -1 activates the context without binding a target.
    if (pending_ != -1)
        BindTarget(pending_);
    active_ = true;
}

void RenderTargetSet::Deactivate()
{
    Unbind();
    EndUse();
    active_ = false;
}

// Besides attaching the texture for drawing, this leaves it bound on the active texture unit,
// replacing what was bound there.
int RenderTargetSet::BindTarget(int index)
{
    if (!created_ || !framebuffer_ || index < 0 || size_t(index) >= textures_.size())
        return 1;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    glBindTexture(textureTarget_, textures_[size_t(index)]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, textureTarget_, textures_[size_t(index)],
                              0);
    return 0;
}

// Leaves the given unit active, so later texture calls act on that unit.
int RenderTargetSet::BindTargetTexture(int index, int unit)
{
    if (!created_ || !framebuffer_ || index < 0 || size_t(index) >= textures_.size())
        return 1;
    glActiveTextureARB(GL_TEXTURE0_ARB + unsigned(unit));
    glBindTexture(textureTarget_, textures_[size_t(index)]);
    return 0;
}

int RenderTargetSet::UnbindTextureUnit(int unit)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + unsigned(unit));
    glBindTexture(textureTarget_, 0);
    return 0;
}

int RenderTargetSet::Unbind()
{
    // Without the extension the entry point may be null, and there is no framebuffer to unbind.
    if (GLEW_EXT_framebuffer_object)
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(textureTarget_, 0);
    return 0;
}

// Acts on the framebuffer bound at that moment, so BindTarget comes first. A depth buffer that
// Setup was not asked for has the name 0, and attaching it is the same as detaching.
void RenderTargetSet::AttachDepth(bool attach, bool base)
{
    const unsigned name = attach ? (base ? baseDepth_ : scaledDepth_) : 0;
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, name);
}

int RenderTargetSet::CheckContext(int)
{
    // An empty glBegin and glEnd pair draws nothing but still raises an error when, for example,
    // the bound framebuffer is incomplete. Old errors are dropped first so that only this pair is
    // judged.
    clearGlErrors();
    glBegin(GL_POINTS);
    glEnd();
    return glFailed() ? 3 : 0;
}

bool RenderTargetSet::ShareLists(void* other)
{
    // A GLX context takes its sharing when it is made (Setup's share).
    return other == nullptr;
}

void RenderTargetSet::ReadPixelsFloat(float* destination, int index)
{
    if (!created_ || BindTarget(index) != 0)
        return;
    // Three floats take 12 bytes, so rows have no padding here. The target stays bound afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_FLOAT, destination);
}

void RenderTargetSet::ReadPixelsBGR(unsigned char* destination)
{
    if (!created_ || BindTarget(current_) != 0)
        return;
    // Rows are padded to 4 bytes: 5 pixels take 15 bytes and fill 16. The target read is current_,
    // which RunPipeline sets to the output of its last pass.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, destination);
}

void RenderTargetSet::RegisterProgram(int id, unsigned vertex, unsigned fragment)
{
    auto program = std::make_shared<CShaderProgram>();
    program->Build(vertex, fragment, 0, 0, nullptr, nullptr);
    auto& slot = programs_[id];
    // Others may still hold the old program through GetProgram. Their pointer stays valid, but its
    // handle is 0 from here on.
    if (slot)
        slot->Release();
    slot = std::move(program);
}

std::shared_ptr<CShaderProgram> RenderTargetSet::GetProgram(int id) const
{
    const auto found = programs_.find(id);
    return found == programs_.end() ? nullptr : found->second;
}

// GL objects go first, while their context is current, and the context after them. The destructor
// calls this too; after an explicit Destroy it finds no programs, targets or context left.
void RenderTargetSet::Destroy()
{
    BeginUse();
    for (auto& [id, program] : programs_)
        program->Release();
    releaseTargets();
    EndUse();
    created_ = false;
    context_.reset();
    saved_.clear();
    programs_.clear();
    active_ = false;
}

void PushIdentityMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

int RenderTargetSet::RunPipeline(const Pipeline& constPipeline)
{
    Pipeline& pipeline = const_cast<Pipeline&>(constPipeline);
    const int w = width_;
    const int h = height_;
    const float s = scale_;
    bool failed = false;
    glDisable(GL_DEPTH_TEST);
    int last = 0;
    for (int i = 0; i < pipeline.GetStageCount(); ++i) {
        // Holds a reference to the stage while it is drawn. Stages that are not shader passes are
        // skipped.
        const qvl::SmartPtr<RenderStage> stage(pipeline.GetStage(i));
        auto* pass = dynamic_cast<ShaderPass*>(stage.get());
        if (!pass)
            continue;
        if (passObserver)
            passObserver(*pass);
        const CShaderProgram* program = pass->program.get();
        const int pendingOutput = pass->outputTarget;
        BindTarget(pendingOutput);
        // Uniform calls write to the program in use, so this must come before the samplers and
        // uniform values are set.
        if (program)
            program->Use();
        for (const auto& [index, name] : pass->inputs) {
            if (program)
                program->SetSampler(name, index);
            // An input's index is both the target it reads and the texture unit it is bound to,
            // and the sampler is given that same number.
            BindTargetTexture(index, index);
        }
        if (program)
            for (const UniformValue& value : pass->uniforms)
                program->SetUniformValue(value);
        // The copy pass reads its first input on unit 0's fixed stage.
        const int copyUnit = pass->inputs.empty() ? 0 : pass->inputs.begin()->first;
        // The texture environment and the rectangle enable belong to the active unit. The unit
        // must not change until both are put back after the quad.
        glActiveTextureARB(GL_TEXTURE0_ARB + unsigned(copyUnit));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        PushIdentityMatrices();
        if (pass->flags & ShaderPass::kAccumulate) {
            glEnable(GL_BLEND);
            // Adds the pass to what the target already holds, so this branch does not clear.
            glBlendFunc(GL_ONE, GL_ONE);
            // Spreads the source over twice the width and height: with w and W both 800, target
            // pixel 400 reads source position 200.
            glViewport(0, 0, 2 * w, 2 * h);
        } else {
            glClear(GL_COLOR_BUFFER_BIT);
            failed = glFailed() || failed;
            glDisable(GL_BLEND);
            glViewport(0, 0, w, h);
        }
        const float W = (pass->flags & ShaderPass::kScaledSource) ? float(w) * s : float(w);
        const float H = (pass->flags & ShaderPass::kScaledSource) ? float(h) * s : float(h);
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
        // Each corner is a texture position followed by a vertex position. With identity matrices,
        // -1 to 1 fills the viewport exactly.
        const float corners[4][4] = {{0, 0, -1, -1}, {W, 0, 1, -1}, {W, H, 1, 1}, {0, H, -1, 1}};
        glBegin(GL_QUADS);
        for (const auto& c : corners) {
            glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
            if (copyUnit != 0)
                glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unsigned(copyUnit), c[0], c[1]);
            glVertex2f(c[2], c[3]);
        }
        glEnd();
        failed = glFailed() || failed;
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        PopMatrices();
        if (program)
            CShaderProgram::Unuse();
        for (const auto& [index, name] : pass->inputs)
            UnbindTextureUnit(index);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_BLEND);
        Unbind();
        last = pendingOutput;
    }
    // The last output is left bound for the caller; a pipeline without shader passes leaves target
    // 0.
    BindTarget(last);
    current_ = last;
    glFinish();
    return failed ? 3 : 0;
}

}  // namespace radiel
