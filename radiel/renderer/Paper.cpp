/*
 * Keeps the settings of the paper and paints its picture as linear RGB floats, either a generated
 * grid or a texture file. Setters store a changed value and fire a bit mask; Load and CopyFrom use
 * them, while the copy constructor fills the fields silently. The generator reads the options
 * through their getters on the first GetPixels call and keeps the picture. Later changes of the
 * options therefore show only after its Reset, followed by another GetPixels.
 */
#include "radiel/renderer/Paper.h"

#include "radiel/core/Textures.h"
#include "radiel/data/OptionValues.h"
#include "radiel/qvl/Filters.h"
#include "radiel/qvl/Runtime.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <cmath>
#include <new>

namespace {

using radiel::LeadingInt;
using radiel::ReadChildText;

double readReal(const pug::xml_node& node, const char* key, double def)
{
    double v = 0;
    radiel::ReadDoubleElement(node, key, v, def);
    return v;
}

bool readFlag(const pug::xml_node& node, const char* key, bool def)
{
    return LeadingInt(ReadChildText(node, key, def ? "1" : "0")) != 0;
}

// Paper and grid colours share the same child names, and only the enclosing element tells them
// apart. Load depends on this when it reads PaperColorRed inside GridColor.
void writeColor(pug::xml_node& node, const char* name, const double c[3])
{
    pug::xml_node e = node.append_child(pug::node_element);
    e.set_name(name);
    radiel::WriteDoubleElement(e, "PaperColorRed", c[0]);
    radiel::WriteDoubleElement(e, "PaperColorGreen", c[1]);
    radiel::WriteDoubleElement(e, "PaperColorBlue", c[2]);
}

// The largest texture side: the current context's, else a common limit.
int32_t maxTextureSide()
{
    GLint side = 0;
    // OpenGL may only be queried with a context current on this thread. Without one, side stays 0
    // and the fallback applies.
    if (glXGetCurrentContext())
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? side : 16384;
}

}  // namespace

// The argument must not be null, and neither must its texture path, from which a string is built
// directly. The path is taken over without the file check that SetTexturePath makes.
PaperOptionsImpl::PaperOptionsImpl(IPaperOptions* other)
    : owner_(other->GetOwner()), show_(other->GetShowPaper()), path_(other->GetTexturePath()),
      size_(other->GetPaperSize()), distance_(other->GetDistance()),
      paper_{other->GetPaperColorRed(), other->GetPaperColorGreen(), other->GetPaperColorBlue()},
      grid_(other->GetIsGridGeneratingOn()), gridStep_(other->GetGridStep()),
      gridThickness_(other->GetGridThickness()),
      gridColor_{other->GetGridColorRed(), other->GetGridColorGreen(), other->GetGridColorBlue()},
      textureSide_(other->GetTextureName()), grayscale_(other->GetGrayscale()),
      autoDistance_(other->GetAutoDistance()), minimumDistance_(other->GetMinimumDistance()),
      multiply_(other->GetMultiplyCoeff())
{
    qvl::NormalizeSlashes(path_);
}

// Ignores rounding noise: 0.1 + 0.2 differs from 0.3 by about 5.6e-17, so replacing one with the
// other fires nothing.
void PaperOptionsImpl::nearly(double& field, double value, int32_t bits)
{
    if (std::fabs(field - value) <= 2.220446049250313e-16)
        return;
    field = value;
    Fire(this, bits, nullptr);
}

void PaperOptionsImpl::SetTexturePath(const char* path)
{
    const std::string text = path ? path : "";
    if (text == path_)
        return;
    // A file that does not exist is stored as an empty path, so a later GetTexturePath may not
    // return what was set.
    path_ = qvl::FileExists(text) ? text : std::string();
    // While the grid is on, GetPixels does not look at the texture, so a new path changes nothing
    // visible and stays silent.
    if (!grid_)
        Fire(this, 3, nullptr);
}

// The value is the side of the square picture in pixels: GetPixels makes it v by v.
void PaperOptionsImpl::SetTextureName(int32_t v)
{
    // For whole numbers this is a plain equality test, as the smallest difference is 1.
    // Subtracting as doubles avoids integer overflow.
    if (std::fabs(double(textureSide_) - double(v)) <= 2.220446049250313e-16)
        return;
    textureSide_ = v;
    Fire(this, 3, nullptr);
}

// Returns 0 on success and 2 for a null path or a file that does not load, leaving the outputs
// untouched. The image is loaded in full just to learn its size. Either output pointer may be
// null.
int32_t PaperOptionsImpl::GetImageSize(const char* path, int32_t* width, int32_t* height)
{
    qvl::SimpleImage image;
    if (!path || !radiel::LoadTextureFile(path, qvl::RGB, qvl::UInt8, qvl::TopDown, image, nullptr, true))
        return 2;
    if (width)
        *width = image.width;
    if (height)
        *height = image.height;
    return 0;
}

void PaperOptionsImpl::Save(pug::xml_node& node)
{
    pug::xml_node path = node.append_child(pug::node_element);
    path.set_name("TexturePath");
    // Folders are dropped here, and Load finds the file again through ResolveTexturePath.
    path.append_child(pug::node_pcdata).set_value(path_.empty() ? std::string() : qvl::GetFileNamePart(path_));
    radiel::WriteBoolElement(node, "ShowPaper", show_);
    radiel::WriteDoubleElement(node, "PaperSize", size_);
    radiel::WriteDoubleElement(node, "Distance", distance_);
    radiel::WriteBoolElement(node, "IsGridGeneratingOn", grid_);
    radiel::WriteDoubleElement(node, "GridStep", gridStep_);
    radiel::WriteDoubleElement(node, "GridThickness", gridThickness_);
    radiel::WriteIntElement(node, "TextureName", textureSide_);
    writeColor(node, "PaperColor", paper_);
    writeColor(node, "GridColor", gridColor_);
    radiel::WriteBoolElement(node, "Grayscale", grayscale_);
    radiel::WriteBoolElement(node, "AutoDistance", autoDistance_);
    radiel::WriteDoubleElement(node, "MinimumDistance", minimumDistance_);
    radiel::WriteDoubleElement(node, "MultiplyCoeff", multiply_);
}

void PaperOptionsImpl::Load(const pug::xml_node& node)
{
    // Set before the path, because SetTexturePath reads the flag to decide whether to fire.
    SetIsGridGeneratingOn(readFlag(node, "IsGridGeneratingOn", true));
    const std::string resolved = radiel::ResolveTexturePath(ReadChildText(node, "TexturePath", ""),
                                                            radiel::kPaperTexture, "Open paper texture file.");
    SetTexturePath(resolved.c_str());
    // With no texture to show, the grid is switched on even if the node says 0.
    if (resolved.empty())
        SetIsGridGeneratingOn(true);
    SetShowPaper(readFlag(node, "ShowPaper", false));
    SetPaperSize(readReal(node, "PaperSize", 50.0));
    SetDistance(readReal(node, "Distance", -5.0));
    SetGridStep(readReal(node, "GridStep", 1.0));
    SetGridThickness(readReal(node, "GridThickness", 0.2));
    SetTextureName(LeadingInt(ReadChildText(node, "TextureName", "512")));
    const pug::xml_node paper = node.first_element_by_name("PaperColor");
    // The two colour elements are required, unlike the other keys, which fall back to a default.
    if (paper.empty())
        throw qvl::Exception("PaperColor");
    SetPaperColorRed(readReal(paper, "PaperColorRed", 1.0));
    SetPaperColorGreen(readReal(paper, "PaperColorGreen", 1.0));
    SetPaperColorBlue(readReal(paper, "PaperColorBlue", 1.0));
    const pug::xml_node grid = node.first_element_by_name("GridColor");
    if (grid.empty())
        throw qvl::Exception("GridColor");
    SetGridColorRed(readReal(grid, "PaperColorRed", 0.0));
    SetGridColorGreen(readReal(grid, "PaperColorGreen", 0.0));
    SetGridColorBlue(readReal(grid, "PaperColorBlue", 0.0));
    SetGrayscale(readFlag(node, "Grayscale", false));
    SetAutoDistance(readFlag(node, "AutoDistance", true));
    SetMinimumDistance(readReal(node, "MinimumDistance", 0.0));
    SetMultiplyCoeff(readReal(node, "MultiplyCoeff", 1.0));
}

IPaperOptions* PaperOptionsImpl::Clone() { return new (std::nothrow) PaperOptionsImpl(this); }

void PaperOptionsImpl::CopyFrom(IPaperOptions* o)
{
    if (!o)
        return;
    SetShowPaper(o->GetShowPaper());
    // Goes through the file check again, so a path whose file has vanished arrives empty here,
    // while Clone would keep it.
    SetTexturePath(o->GetTexturePath());
    SetPaperSize(o->GetPaperSize());
    SetDistance(o->GetDistance());
    SetPaperColorRed(o->GetPaperColorRed());
    SetPaperColorGreen(o->GetPaperColorGreen());
    SetPaperColorBlue(o->GetPaperColorBlue());
    SetIsGridGeneratingOn(o->GetIsGridGeneratingOn());
    SetGridStep(o->GetGridStep());
    SetGridThickness(o->GetGridThickness());
    SetGridColorRed(o->GetGridColorRed());
    SetGridColorGreen(o->GetGridColorGreen());
    SetGridColorBlue(o->GetGridColorBlue());
    SetTextureName(o->GetTextureName());
    SetGrayscale(o->GetGrayscale());
    SetAutoDistance(o->GetAutoDistance());
    SetMinimumDistance(o->GetMinimumDistance());
    SetMultiplyCoeff(o->GetMultiplyCoeff());
}

IPaperGenerator* PaperOptionsImpl::CreatePaperGenerator() { return new (std::nothrow) PaperGenerator(); }

// Returns the first row of a picture that the generator owns, so the caller must not free it. Once
// a picture exists, options is ignored and may be null; without a picture, null options give null.
float* PaperGenerator::GetPixels(IPaperOptions* options)
{
    if (!image_ && options) {
        const int32_t n = options->GetTextureName();
        // The divisor for the grid measures below. NaN is refused too, since it fails the
        // comparison size > 0.
        const double size = options->GetPaperSize();
        // No picture for a size that is not positive or a side no texture
        // can have.
        if (!(size > 0) || !std::isfinite(size) || n < 1 || n > maxTextureSide())
            return nullptr;
        // Built in a local and handed to image_ only at the end, so an early return leaves the
        // cache empty and the next call tries again.
        qvl::SmartPtr<qvl::Image> image(new (std::nothrow) qvl::SimpleImage());
        if (!image)
            return nullptr;
        if (options->GetIsGridGeneratingOn()) {
            image->Create(n, n, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
            if (!image->IsValid())
                return nullptr;
            float grid[3] = {float(options->GetGridColorRed()), float(options->GetGridColorGreen()),
                             float(options->GetGridColorBlue())};
            float paper[3] = {float(options->GetPaperColorRed()), float(options->GetPaperColorGreen()),
                              float(options->GetPaperColorBlue())};
            // Takes the colours from display gamma to linear light: 0.5 becomes about 0.218, while
            // 0 and 1 stay as they are.
            for (int c = 0; c < 3; ++c) {
                grid[c] = std::pow(grid[c], 2.2f);
                paper[c] = std::pow(paper[c], 2.2f);
            }
            // Converts paper units to pixels, b for the line and a for the gap. With 512 pixels,
            // size 50, thickness 0.2 and step 1, b is 2.048 cut to 2 and a is 10.24 cut to 10, so
            // the pattern repeats every 12 pixels.
            int64_t b = int64_t(options->GetGridThickness() * n / size);
            int64_t a = int64_t(options->GetGridStep() * (n / size));
            // Zero and negative results become 1, so a line is never thinner than a pixel and b +
            // a is at least 2, which keeps the remainder below from dividing by zero.
            b = b < 2 ? 1 : b;
            a = a < 2 ? 1 : a;
            const double m = options->GetMultiplyCoeff();
            for (int32_t i = 0; i < n; ++i) {
                float* row = reinterpret_cast<float*>(image->Row(i));
                for (int32_t j = 0; j < n; ++j) {
                    // A pixel is on a line when its row or column lies in the first b of a period.
                    // In the example, columns 0, 1, 12 and 13 are lines and 2 to 11 are gaps. The
                    // pattern starts with a line at the first row and column.
                    const bool line = i % (b + a) < b || j % (b + a) < b;
                    // The multiplier is applied after the gamma step and without clamping, so
                    // results above 1 are possible.
                    for (int c = 0; c < 3; ++c)
                        row[j * 3 + c] = float((line ? grid[c] : paper[c]) * m);
                }
            }
        } else {
            qvl::SimpleImage texture;
            if (!radiel::LoadTextureFile(options->GetTexturePath(), qvl::RGB, qvl::Float, qvl::TopDown, texture,
                                         nullptr, true))
                return nullptr;
            // The texture is resampled to n by n whatever its proportions, so one that is not
            // square gets stretched.
            qvl::FilterResize resize(n, n, 2);
            image->FilterFrom(texture, resize);
            if (!image->IsValid())
                return nullptr;
            // Must precede the multiplication, so that the factor acts on linear values as it does
            // for the grid.
            image->Linearize();
            const float m = float(options->GetMultiplyCoeff());
            for (int32_t i = 0; i < image->height; ++i) {
                float* row = reinterpret_cast<float*>(image->Row(i));
                for (int32_t k = 0; k < image->width * 3; ++k)
                    row[k] *= m;
            }
        }
        if (options->GetGrayscale()) {
            // The format is noted before the filter and restored after it, so callers get the same
            // pixel layout with grayscale on or off.
            const int32_t format = image->format;
            qvl::FilterGrayscale gray;
            image->Filter(gray);
            image->ConvertFormat(format);
        }
        image_ = image;
    }
    return image_ && image_->IsValid() ? reinterpret_cast<float*>(image_->Row(0)) : nullptr;
}
