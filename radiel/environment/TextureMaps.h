// Pictures that go to OpenGL: a float RGBA image with the texture unit and
// name it is uploaded to (TMap), an equirectangular panorama as such a map
// (CSphericMap), and the environment's cube map filled from it.
#pragma once

#include "radiel/qvl/Image.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>

namespace radiel {

// The bound texture of target: transparent black border, clamped to it in
// both directions, filter for minification and magnification.
void SetBorderedTexture(GLenum target, GLint filter);

// An RGBA quadruple of floats.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    Rgba operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

class TMap {
public:
    TMap() = default;
    // A deep copy of the source's pixels.
    TMap(const TMap& source);
    TMap& operator=(const TMap&) = delete;
    virtual ~TMap() = default;

    virtual void ReleaseImage() { image_ = nullptr; }
    // width x height, RGBA float, bottom-up, gamma 1; not cleared.
    virtual void CreateImage(int32_t width, int32_t height);

    float* GetPixels() const;
    int32_t GetWidth() const { return image_ ? image_->width : 0; }
    int32_t GetHeight() const { return image_ ? image_->height : 0; }
    qvl::Image* GetImage() const { return image_.get(); }

    // Reads a picture through the texture file loading; false (map
    // unchanged) when it cannot be read or is empty.
    bool LoadFromFile(const std::string& path, int32_t* loadedFormat);
    // An RGBA 8-bit source as linear floats times scale; other sources
    // leave the map unchanged.
    void ConvertFrom8Bit(const qvl::Image& source, bool opaque, float scale);
    // The image over the caller's pixels, no copy.
    void AttachPixels(int32_t width, int32_t height, float* pixels);
    void SetTextureUnit(int32_t unit);
    GLenum TextureUnit() const { return unit_; }
    int32_t Texture() const { return texture_; }

    void Upload(int32_t name, int32_t unit);
    void Bind(bool useGivenUnit, GLenum unit);
    void Unbind(bool useGivenUnit, GLenum unit);
    void DeleteTexture();

    // Bilinear at fractions of the width and height: the azimuth wraps, the
    // poles clamp.
    Rgba Sample(float u, float v) const;

protected:
    qvl::SmartPtr<qvl::Image> image_;
    GLenum unit_ = GL_TEXTURE0;
    int32_t texture_ = 0;
};

class CSphericMap : public TMap {
public:
    void CreateImage(int32_t width, int32_t height) override;
    float radius = 0;
};

// Six face maps and one cube-map texture.
class CubeMapRecord {
public:
    // Face i of a w x h face from the spheric map (no OpenGL).
    static void FillFace(const CSphericMap& map, int32_t face, TMap& target);

    // Fills and uploads all six faces into texture name, reporting progress
    // through the library's GUI.
    void Fill(const CSphericMap& map, int32_t faceWidth, int32_t faceHeight, int32_t name);
    void UploadFace(int32_t name, int32_t face);
    void DeleteTextures();
    void Bind(bool useGivenUnit, GLenum unit);
    void Unbind(bool useGivenUnit, GLenum unit);

    TMap faces[6];
    float size = 0;
    int32_t texture = -1;
};

}  // namespace radiel
