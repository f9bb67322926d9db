/*
 * Turns pictures into linear float maps, samples them as panoramas and sends them to OpenGL as
 * flat or cube textures. A file comes in as 8-bit pixels and is converted to floats; for a cube
 * map, each face pixel is then turned into a direction, looked up in the panorama and uploaded
 * face by face. Texture names come from the caller, and the uploading and binding functions act on
 * the current OpenGL context, changing its active unit and bindings. Pixels have to exist before
 * an upload, and a panorama's radius has to be set before the cube map is filled.
 */
#include "radiel/environment/TextureMaps.h"

#include "radiel/core/GuiLoader.h"
#include "radiel/core/Textures.h"

#include <cmath>
#include <new>
#include <numbers>

namespace radiel {

namespace {


// A face of the unit cube centred on the origin: a corner and the two edges leaving it, so a point
// is corner + u * edge u + v * edge v. For face 0 at u = v = 0.5 that is (0.5, 0, 0). The faces
// stand in OpenGL's order, but here z points up, so the third, OpenGL's +Y, is the plane z = 0.5.
struct FaceGeometry {
    float corner[3];
    float u[3];
    float v[3];
};

// In half sizes h and sizes s of a unit cube (s = 1).
constexpr FaceGeometry kFaces[6] = {
    {{0.5f, -0.5f, 0.5f}, {0, 1, 0}, {0, 0, -1}},
    {{-0.5f, 0.5f, 0.5f}, {0, -1, 0}, {0, 0, -1}},
    {{-0.5f, 0.5f, 0.5f}, {1, 0, 0}, {0, -1, 0}},
    {{-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}},
    {{-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}},
    {{0.5f, 0.5f, 0.5f}, {-1, 0, 0}, {0, 0, -1}},
};

}  // namespace

// The unit and texture name are copied as numbers, so both maps refer to the same OpenGL texture,
// and deleting it through one takes it from the other.
TMap::TMap(const TMap& source) : unit_(source.unit_), texture_(source.texture_)
{
    // If the allocation fails the copy has no image: its size reads 0 and GetPixels returns null.
    if (source.image_)
        image_ = new (std::nothrow) qvl::SimpleImage(*source.image_.get());
}

// Replaces the map's image, so pointers taken earlier from GetPixels must not be used afterwards.
void TMap::CreateImage(int32_t width, int32_t height)
{
    qvl::SimpleImage* image = new (std::nothrow) qvl::SimpleImage();
    if (image)
        image->Create(width, height, qvl::RGBA, qvl::Float, qvl::BottomUp, 1.0);
    image_ = image;
}

// Puts the radius back to 100 on each call, and LoadFromFile arrives here too through the virtual
// call. A different radius must therefore be set after the image is created or loaded.
void CSphericMap::CreateImage(int32_t width, int32_t height)
{
    TMap::CreateImage(width, height);
    radius = 100;
}

// Null stands for no image, an invalid one or one without rows, so callers test the result before
// touching pixels.
float* TMap::GetPixels() const
{
    if (!image_ || !image_->IsValid() || image_->height <= 0)
        return nullptr;
    // Memory row 0 starts the block.
    return reinterpret_cast<float*>(image_->Row(0));
}

bool TMap::LoadFromFile(const std::string& path, int32_t* loadedFormat)
{
    qvl::SimpleImage picture;
    int32_t format = 0;
    if (!LoadTextureFile(path, qvl::RGBA, qvl::UInt8, qvl::BottomUp, picture, &format, true) || picture.width == 0 ||
        picture.height == 0)
        return false;
    // When the reported format is not RGBA, the alpha channel carries no information and the
    // picture is taken as fully opaque.
    const bool opaque = format != qvl::RGBA;
    if (loadedFormat)
        *loadedFormat = format;
    // Must come before the conversion, which does nothing unless the target already has the
    // source's size.
    CreateImage(picture.width, picture.height);
    ConvertFrom8Bit(picture, opaque, 1.0f);
    return true;
}

void TMap::ConvertFrom8Bit(const qvl::Image& source, bool opaque, float scale)
{
    if (source.format != qvl::RGBA || source.type != qvl::UInt8 || !image_ || !image_->IsValid() ||
        image_->width != source.width || image_->height != source.height)
        return;
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* in = source.Row(y);
        float* out = reinterpret_cast<float*>(image_->Row(y));
        for (int32_t x = 0; x < source.width; ++x, in += 4, out += 4) {
            const float a = opaque ? 1.0f : in[3] / 255.0f;
            // Bytes 0 to 255 become 0 to 1. Fully transparent pixels are made black, so that a
            // hidden colour cannot bleed into neighbours when Sample blends them.
            for (int c = 0; c < 3; ++c)
                out[c] = a == 0 ? 0.0f : in[c] / 255.0f * scale;
            out[3] = a;
        }
    }
    // Linearize works from the image's gamma, so the source's gamma has to be set first.
    image_->SetGamma(source.GetGamma());
    image_->Linearize();
}

// The row stride is width * 16 because a pixel is four floats of 4 bytes: 1024 pixels take 16384
// bytes. The caller's buffer must stay alive while the map uses it.
void TMap::AttachPixels(int32_t width, int32_t height, float* pixels)
{
    qvl::ExternalImageWrapper* wrapper = new (std::nothrow) qvl::ExternalImageWrapper();
    if (wrapper)
        wrapper->Attach(pixels, width, height, width * 16, qvl::RGBA, qvl::Float, qvl::BottomUp, 1.0);
    image_ = wrapper;
}

void SetBorderedTexture(GLenum target, GLint filter)
{
    const float border[4] = {0, 0, 0, 0};
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // With a filter that needs no mipmaps, such as GL_LINEAR, a texture with just level 0 is
    // complete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
}

// Units 1 to 7 are taken as given and anything else falls back to unit 0: 3 gives GL_TEXTURE3, 9
// gives GL_TEXTURE0.
void TMap::SetTextureUnit(int32_t unit) { unit_ = unit >= 1 && unit <= 7 ? GLenum(GL_TEXTURE0 + unit) : GL_TEXTURE0; }

// Remembers unit and name for later Bind calls. On return the texture is unbound and 2D texturing
// is off, but the chosen unit stays active.
void TMap::Upload(int32_t name, int32_t unit)
{
    SetTextureUnit(unit);
    texture_ = name;
    glActiveTextureARB(unit_);
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F_ARB, GetWidth(), GetHeight(), 0, GL_RGBA, GL_FLOAT, GetPixels());
    SetBorderedTexture(GL_TEXTURE_2D, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glActiveTextureARB(unit_);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void TMap::Bind(bool useGivenUnit, GLenum unit)
{
    // A negative name would turn into a huge unsigned number, so it becomes 0, OpenGL's default
    // texture.
    if (texture_ < 0)
        texture_ = 0;
    glActiveTextureARB(useGivenUnit ? unit : unit_);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture_));
}

// Needs the same arguments as the matching Bind; otherwise texturing stays enabled on the other
// unit.
void TMap::Unbind(bool useGivenUnit, GLenum unit)
{
    glActiveTextureARB(useGivenUnit ? unit : unit_);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void TMap::DeleteTexture()
{
    // OpenGL ignores name 0, so a map that was never uploaded deletes nothing.
    const GLuint name = GLuint(texture_);
    glDeleteTextures(1, &name);
}

Rgba TMap::Sample(float u, float v) const
{
    const float* p = GetPixels();
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    if (!p || w <= 0 || h <= 0)
        return {};
    float x = float(w) * u;
    float y = float(h) * v;
    // A fraction of exactly 1 is the same azimuth as 0, so it wraps to the first column.
    if (x >= float(w))
        x -= float(w);
    if (y >= float(h))
        y = float(h - 1);
    // Out-of-range fractions are held to the picture.
    x = std::fmin(std::fmax(x, 0.0f), std::nextafter(float(w), 0.0f));
    y = std::fmin(std::fmax(y, 0.0f), float(h - 1));
    const int32_t i0 = int32_t(x);
    const int32_t j0 = int32_t(y);
    // The right neighbour of the last column is the first. With w = 4 and u = 0.9, x is 3.6, which
    // blends 0.4 of column 3 with 0.6 of column 0.
    const int32_t i1 = (i0 + 1) % w;
    // Rows do not wrap: at the last row both neighbours are that row.
    const int32_t j1 = std::min(j0 + 1, h - 1);
    const float fx = x - float(i0);
    const float fy = y - float(j0);
    auto at = [&](int32_t i, int32_t j) {
        const float* q = p + (int64_t(j) * w + i) * 4;
        return Rgba{q[0], q[1], q[2], q[3]};
    };
    // The four weights add up to 1: for fx = 0.25 and fy = 0.5 they are 0.375, 0.375, 0.125 and
    // 0.125.
    return at(i0, j0) * ((1 - fx) * (1 - fy)) + at(i0, j1) * ((1 - fx) * fy) + at(i1, j0) * (fx * (1 - fy)) +
           at(i1, j1) * (fx * fy);
}

// The face must be 0 to 5, and the target must already have its image, as its size sets the number
// of samples.
void CubeMapRecord::FillFace(const CSphericMap& map, int32_t face, TMap& target)
{
    const FaceGeometry& g = kFaces[face];
    const int32_t w = target.GetWidth();
    const int32_t h = target.GetHeight();
    float* out = target.GetPixels();
    if (!out)
        return;
    for (int32_t j = 0; j < w; ++j) {
        for (int32_t k = 0; k < h; ++k) {
            // Samples at pixel centres: four pixels give 0.125, 0.375, 0.625 and 0.875.
            const float u = (float(j) + 0.5f) / float(w);
            const float v = (float(k) + 0.5f) / float(h);
            float d[3];
            for (int i = 0; i < 3; ++i)
                d[i] = g.corner[i] + u * g.u[i] + v * g.v[i];
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > 1e-7f)
                for (float& c : d)
                    c /= len;
            // Straight up gives 0 and straight down 1. The clamp is needed because rounding can
            // push a normalized component past 1, where asin returns NaN.
            const float t = 1 - (std::asin(std::fmin(1.0f, std::fmax(-1.0f, d[2]))) + std::numbers::pi_v<float> / 2) / std::numbers::pi_v<float>;
            // The +x direction lands at 0.5, the middle of the panorama; the seam lies at -x,
            // where the result can reach 1 and Sample wraps it.
            const float s = (std::atan2(d[1], d[0]) + std::numbers::pi_v<float>) / (2 * std::numbers::pi_v<float>);
            const Rgba c = map.Sample(s, t);
            float* px = out + (int64_t(k) * w + j) * 4;
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            px[3] = c.a;
        }
    }
}

void CubeMapRecord::Fill(const CSphericMap& map, int32_t faceWidth, int32_t faceHeight, int32_t name)
{
    IGUI2* g = CurrentGUI();
    g->BeginProgress(0);
    g->SetProgress(0, "Preparing to render...");
    // The cube's edge is the sphere's diameter, so radius 100 gives 200.
    size = 2 * map.radius;
    texture = name;
    glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(name));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One face is held in memory at a time: 512 x 512 pixels take 4 MiB instead of 24 for six.
    // After the loop the faces have no pixels left.
    for (int32_t i = 0; i < 6; ++i) {
        faces[i].CreateImage(faceWidth, faceHeight);
        FillFace(map, i, faces[i]);
        g->SetProgress(double(i + 1) / 6, "Preparing to render...");
        UploadFace(name, i);
        faces[i].ReleaseImage();
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(name));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sets just the mode; coordinate generation still has to be enabled by whoever draws.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glActiveTextureARB(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    g->EndProgress();
}

// The face's image must be filled beforehand. The face number is added to the +X target, whose
// five successors are consecutive constants, so 3 means -Y.
void CubeMapRecord::UploadFace(int32_t name, int32_t face)
{
    glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(name));
    glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA16F_ARB, faces[face].GetWidth(),
                 faces[face].GetHeight(), 0, GL_RGBA, GL_FLOAT, faces[face].GetPixels());
}

void CubeMapRecord::DeleteTextures()
{
    for (TMap& f : faces)
        f.DeleteTexture();
    if (texture >= 0) {
        const GLuint name = GLuint(texture);
        glDeleteTextures(1, &name);
    }
    // Marks the record as empty, so a second call skips the cube texture and Bind does nothing.
    texture = -1;
}

void CubeMapRecord::Bind(bool useGivenUnit, GLenum unit)
{
    if (texture < 0)
        return;
    glActiveTextureARB(useGivenUnit ? unit : GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(texture));
}

void CubeMapRecord::Unbind(bool useGivenUnit, GLenum unit)
{
    glActiveTextureARB(useGivenUnit ? unit : GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
}

}  // namespace radiel
