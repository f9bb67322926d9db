/*
 * Turns an observer photograph into float RGBA pixels and into two textured planes that a shader
 * can place in the scene. Brightness, greyscale and the background key are baked into the pixels
 * by load, so a change to any of these settings decodes the file again. PlaceForDistance derives
 * the planes from the picture size and the eye and shoulder marks. It has to run again after those
 * change, because loading leaves the planes alone. SetPlaneUniforms and CreateTexture then hand
 * the planes and the pixels to OpenGL.
 */
#include "radiel/ObserverImage.h"

#include "radiel/core/Textures.h"
#include "radiel/data/OptionValues.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/qvl/Runtime.h"
#include "radiel/renderer/ShaderProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The largest photograph taken: its float pixels stay below 1 GiB.
constexpr size_t kMaxPixels = size_t(1) << 26;

}  // namespace

void CObserverImage::SetBrightness(double brightness)
{
    if (brightness == brightness_)
        return;
    brightness_ = brightness;
    // The stored pixels already carry the old factor, so they are rebuilt from the file rather
    // than rescaled. Without a path only the value is kept, for the next load.
    if (!imagePath_.empty())
        load(imagePath_);
    Fire(this, 3, nullptr);
}

void CObserverImage::SetGrayscale(bool on)
{
    if (on == grayscale_)
        return;
    grayscale_ = on;
    if (!imagePath_.empty())
        load(imagePath_);
    // Greyscale changes fire 7, which is the 3 fired for brightness and path changes plus bit 4.
    Fire(this, 7, nullptr);
}

// Either greyscale flag alone turns the picture grey in load, but SaveToXml writes only the other
// one.
void CObserverImage::SetGrayscaleOverride(bool on)
{
    if (on == grayscaleOverride_)
        return;
    grayscaleOverride_ = on;
    if (!imagePath_.empty())
        load(imagePath_);
    Fire(this, 7, nullptr);
}

bool CObserverImage::SetImagePath(const char* path)
{
    // The path is stored only after a successful load, so an unusable file leaves the previous
    // picture and path in place and fires nothing.
    if (!path || !load(path))
        return false;
    imagePath_ = path;
    Fire(this, 3, nullptr);
    return true;
}

// Works on local buffers and assigns the members only at the end, so every false return keeps the
// previous picture.
bool CObserverImage::load(const std::string& path)
{
    // The photograph as 8-bit RGBA, bottom row first; a file without alpha
    // gets it opaque.
    qvl::SimpleImage image;
    qvl::SimpleImageLoader loader;
    if (!loader.Load(path, image, qvl::FromName, 0) || image.type != qvl::UInt8 || !image.ConvertFormat(qvl::RGBA) ||
        !image.EnsureRowOrder(qvl::BottomUp))
        return false;
    const size_t w = size_t(image.width), h = size_t(image.height);
    if (w == 0 || h == 0 || w * h > kMaxPixels)
        return false;
    std::vector<float> pixels(w * h * 4);
    // The key colour is the photograph's top-left pixel, the first of the
    // last stored row.
    const uint8_t* key = image.Row(int32_t(h - 1));
    const float b = float(brightness_);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* p = image.Row(int32_t(y));
        for (size_t x = 0; x < w; ++x, p += 4) {
            float r = p[0] / 255.0f, g = p[1] / 255.0f, bl = p[2] / 255.0f;
            // The file's alpha only blackens fully transparent pixels. The stored alpha comes from
            // the key comparison alone, which uses the untouched bytes.
            if (p[3] == 0)
                r = g = bl = 0;
            const bool keyed = p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
            float* out = pixels.data() + 4 * (y * w + x);
            if (grayscale_ || grayscaleOverride_) {
                // Results are not clamped: with brightness 2, pure red (255, 0, 0) gives 0.598 in
                // grey and 2.0 in the red channel in colour.
                const float grey = b * (0.299f * r + 0.587f * g + 0.114f * bl);
                out[0] = out[1] = out[2] = grey;
            } else {
                out[0] = b * r;
                out[1] = b * g;
                out[2] = b * bl;
            }
            out[3] = keyed ? 0.0f : 1.0f;
        }
    }
    pixels_ = std::move(pixels);
    width_ = int(w);
    height_ = int(h);
    changed_ = true;
    return true;
}

// The copy gets its own pixels but starts with fresh base objects, so subscribers of the source
// are not carried over. It is marked changed whatever the source's state.
CObserverImage::CObserverImage(const CObserverImage& other)
    : IObserverImage(),
      IEventsContainer(),
      EventsContanerImpl(),
      qvl::SmartObject(),
      height(other.height),
      headAngle(other.headAngle),
      eyesX(other.eyesX),
      eyesY(other.eyesY),
      shoulders(other.shoulders),
      plane1_(other.plane1_),
      plane2_(other.plane2_),
      changed_(true),
      brightness_(other.brightness_),
      grayscale_(other.grayscale_),
      grayscaleOverride_(other.grayscaleOverride_),
      pixels_(other.pixels_),
      width_(other.width_),
      height_(other.height_),
      imagePath_(other.imagePath_)
{
}

IObserverImage* CObserverImage::Clone() { return new (std::nothrow) CObserverImage(*this); }

// Puts the eye pixel at (0, 0, d) and folds the picture at the shoulder line: plane 1 is the head,
// tilted by headAngle, and plane 2 the body below it.
void CObserverImage::PlaceForDistance(float d)
{
    const float W = float(width_), H = float(height_);
    const float a = headAngle * 3.14159265358979323846f / 180.0f;
    // Scene units per pixel: a height of 1800 over 900 rows gives 2. With eyesY 80 and shoulders
    // 190, y1 is 160 and y0 is -218.
    const float s = H > 0 ? height / H : 0.0f;
    plane1_ = ObserverPlane();
    plane1_.axisX[0] = 1;
    plane1_.axisY[1] = double(std::sin(a));
    plane1_.axisY[2] = double(std::cos(a));
    plane1_.center[2] = d;
    const float x0 = -float(eyesX) * s;
    const float x1 = float(width_ - eyesX - 1) * s;
    const float y1 = float(eyesY) * s;
    const float y0 = float(eyesY - shoulders + 1) * s;
    (void)W;
    plane1_.extent[0] = x0;
    plane1_.extent[1] = x1;
    plane1_.extent[2] = y0;
    plane1_.extent[3] = y1;
    // Rows are stored bottom first, so the head takes the upper end of the texture: 190 of 900
    // rows gives a split of about 0.789.
    const float split = H > 0 ? 1.0f - float(shoulders) / H : 1.0f;
    plane1_.texture[0] = 0;
    plane1_.texture[1] = 1;
    plane1_.texture[2] = split;
    plane1_.texture[3] = 1;

    plane2_ = ObserverPlane();
    plane2_.axisX[0] = 1;
    // Only the direction counts, as MakePlaneUniforms scales the axis to unit length.
    plane2_.axisY[2] = 0.1;
    // The body starts where the head plane ends, so the two meet without a gap.
    for (int i = 0; i < 3; ++i)
        plane2_.center[i] = plane1_.center[i] + double(y0) * plane1_.axisY[i];
    plane2_.extent[0] = x0;
    plane2_.extent[1] = x1;
    // The body gets what the head leaves of the full height: 1800 - (160 + 218) = 1422, running
    // from -1422 up to 0 at the fold.
    plane2_.extent[2] = -(y0 + height - y1);
    plane2_.extent[3] = 0;
    plane2_.texture[0] = 0;
    plane2_.texture[1] = 1;
    plane2_.texture[2] = 0;
    plane2_.texture[3] = split;
}

namespace {

// The photograph's path as stored: relative to the observer library folder
// when it lies inside it, else as it is.
std::string storedPath(const std::string& path)
{
    std::string folder = radiel::TextureLibraries::Instance().Folder(radiel::kObserverTexture);
    if (folder.empty())
        return path;
    // The closing slash keeps a folder "/a/obs" from matching a file in "/a/observers".
    if (folder.back() != '/')
        folder += '/';
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
        return path.substr(folder.size());
    return path;
}

}  // namespace

void CObserverImage::SaveToXml(pug::xml_node& element)
{
    pug::xml_node viewer = element.append_child(pug::node_element);
    viewer.set_name("Viewer");
    pug::xml_node path = viewer.append_child(pug::node_element);
    path.set_name("ImagePath");
    path.append_child(pug::node_pcdata).set_value(storedPath(imagePath_));
    radiel::WriteDoubleElement(viewer, "Height", height);
    radiel::WriteIntElement(viewer, "EyesX", eyesX);
    radiel::WriteIntElement(viewer, "EyesY", eyesY);
    radiel::WriteIntElement(viewer, "Shoulders", shoulders);
    radiel::WriteDoubleElement(viewer, "HeadAngle", headAngle);
    radiel::WriteBoolElement(element, "Grayscale", grayscale_);
    radiel::WriteDoubleElement(element, "Brightness", brightness_);
}

bool CObserverImage::LoadFromXml(const pug::xml_node& element, int32_t)
{
    const pug::xml_node viewer = element.first_element_by_name("Viewer");
    // Thrown before any member is touched, so a missing element leaves the object as it was.
    if (viewer.empty())
        throw qvl::Exception("Viewer");
    imagePath_ = radiel::ResolveTexturePath(radiel::ReadChildText(viewer, "ImagePath", "Observer.png"),
                                            radiel::kObserverTexture, "Open observer image file.");
    height = float(radiel::LeadingNumber(radiel::ReadChildText(viewer, "Height", "1800")));
    eyesX = radiel::LeadingInt(radiel::ReadChildText(viewer, "EyesX", "509"));
    eyesY = radiel::LeadingInt(radiel::ReadChildText(viewer, "EyesY", "80"));
    shoulders = radiel::LeadingInt(radiel::ReadChildText(viewer, "Shoulders", "190"));
    headAngle = float(radiel::LeadingNumber(radiel::ReadChildText(viewer, "HeadAngle", "30")));
    // The setters come after the path and the marks, so their reloads use the new file and their
    // subscribers see the new geometry.
    SetGrayscale(radiel::LeadingInt(radiel::ReadChildText(element, "Grayscale", "0")) != 0);
    SetBrightness(radiel::LeadingNumber(radiel::ReadChildText(element, "Brightness", "1")));
    if (imagePath_.empty())
        return false;
    // Needed even after the setters, which skip the reload when their value is unchanged.
    return load(imagePath_);
}

// Applies the row-by-row 3x3 matrix m, or nothing for null, to the centre and axes. The axes are
// then normalised, so a scale in m moves the centre but does not stretch the extents.
ObserverPlaneUniforms MakePlaneUniforms(const ObserverPlane& plane, const double* m)
{
    auto apply = [m](const double* v, double* out) {
        for (int r = 0; r < 3; ++r)
            out[r] = m ? m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2] : v[r];
    };
    double c[3], x[3], y[3];
    apply(plane.center, c);
    apply(plane.axisX, x);
    apply(plane.axisY, y);
    auto normalise = [](double* v) {
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 0)
            for (int i = 0; i < 3; ++i)
                v[i] /= len;
    };
    normalise(x);
    normalise(y);
    const double n[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    ObserverPlaneUniforms u{};
    for (int i = 0; i < 3; ++i) {
        u.center[i] = float(c[i]);
        u.axisX[i] = float(x[i]);
        u.axisY[i] = float(y[i]);
        u.normal[i] = float(n[i]);
    }
    // Points p of the plane satisfy normal · p = d. The head plane at 30 degrees and distance 300
    // has the normal (0, -0.866, 0.5), so d is 150.
    u.d = float(n[0] * c[0] + n[1] * c[1] + n[2] * c[2]);
    const float* e = plane.extent;
    const float* t = plane.texture;
    // Ranges go out as start and length: -218 to 160 becomes -218 and 378.
    const float dims[4] = {e[0], e[1] - e[0], e[2], e[3] - e[2]};
    const float tex[4] = {t[0], t[1] - t[0], t[2], t[3] - t[2]};
    std::copy(dims, dims + 4, u.dimensions);
    std::copy(tex, tex + 4, u.texCoords);
    return u;
}

void CObserverImage::SetPlaneUniforms(const radiel::CShaderProgram& program, const double* matrix) const
{
    const ObserverPlane* planes[2] = {&plane1_, &plane2_};
    for (int i = 0; i < 2; ++i) {
        const ObserverPlaneUniforms u = MakePlaneUniforms(*planes[i], matrix);
        const std::string p = i == 0 ? "Plane1_" : "Plane2_";
        program.SetUniform3f((p + "Center").c_str(), u.center[0], u.center[1], u.center[2]);
        program.SetUniform3f((p + "AxisX").c_str(), u.axisX[0], u.axisX[1], u.axisX[2]);
        program.SetUniform3f((p + "AxisY").c_str(), u.axisY[0], u.axisY[1], u.axisY[2]);
        program.SetUniform3f((p + "Norm").c_str(), u.normal[0], u.normal[1], u.normal[2]);
        program.SetUniform1f((p + "D").c_str(), u.d);
        program.SetUniform4f((p + "Dimensions").c_str(), u.dimensions[0], u.dimensions[1], u.dimensions[2],
                             u.dimensions[3]);
        program.SetUniform4f((p + "DimTexCoords").c_str(), u.texCoords[0], u.texCoords[1], u.texCoords[2],
                             u.texCoords[3]);
    }
}

// Needs a current GL context. Answers 0 without pixels; otherwise each call generates a new
// texture name.
GLuint CObserverImage::CreateTexture()
{
    if (pixels_.empty())
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    // The holder sees the pixels only while it uploads them: a reload may
    // move them.
    holder_.AttachPixels(width_, height_, pixels_.data());
    holder_.Upload(int32_t(name), 2);
    holder_.ReleaseImage();
    return name;
}

void CObserverImage::DeleteTexture()
{
    if (holder_.Texture() != 0)
        holder_.DeleteTexture();
    holder_.ReleaseImage();
}
