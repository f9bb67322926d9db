/*
 * Turns panorama options into a lighting environment: a panorama image, a preview, a cube map
 * texture, a colour lookup table and the dominant light. The panorama is made lazily: update()
 * does the work when invalid_ is set, and the panorama getters call it first. Building the cube
 * map fills table_ and then lets go of the panorama. The dominant light's direction, colour and
 * angles are returned as the last analysis left them, so call HasDominantLight first, which runs
 * update().
 */
#include "radiel/Environment.h"

#include "radiel/data/Rgbe.h"
#include "radiel/data/Xml.h"
#include "radiel/environment/PanoramaGenerator.h"
#include "radiel/qvl/Filters.h"
#include "radiel/qvl/Runtime.h"

#include <cmath>
#include <new>

namespace {

void copy3(const double* from, double* to)
{
    for (int i = 0; i < 3; ++i)
        to[i] = from[i];
}

}  // namespace

EnvironmentImpl::EnvironmentImpl(int32_t kind) : kind_(kind)
{
    light_.direction[0] = 1;
    light_.direction[1] = 0;
    light_.direction[2] = 0;
    light_.color[0] = light_.color[1] = light_.color[2] = 1;
    options_ = new PanoramaOptionsImpl();
    subscription_.Attach(options_.get(), this, &EnvironmentImpl::optionsChanged);
    invalid_ = true;
}

// Detached before the members are destroyed, so that no options event reaches a half-destroyed
// object.
EnvironmentImpl::~EnvironmentImpl() { subscription_.Detach(); }

int32_t EnvironmentImpl::optionsChanged(IEventsContainer*, int32_t, void*)
{
    // The preview is made again on the next GetPreviewPixels call.
    preview_ = nullptr;
    return 0;
}

void EnvironmentImpl::SetIlluminationSource(IIlluminationSource* source)
{
    illuminationSource_ = source;
    options_->SetIlluminationSource(source);
}

void EnvironmentImpl::RefreshIllumination()
{
    if (!options_->GetEnableIlluminationPresets())
        return;
    // Set before the announcement, so a listener that asks for the panorama in response gets a new
    // one.
    invalid_ = true;
    options_->AnnounceIlluminationSourceChange();
}

void EnvironmentImpl::AnnounceIlluminationChange()
{
    if (options_->GetEnableIlluminationPresets())
        options_->AnnounceIlluminationChange();
}

void EnvironmentImpl::regenerate()
{
    qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new (std::nothrow)
                                                               skydomelib::PanoramaGenerator(options_.get()));
    // Cleared first, so a failed generation does not leave the previous panorama in place.
    panorama_ = nullptr;
    if (!generator)
        return;
    panorama_ = generator->Generate();
    if (!panorama_)
        return;
    panorama_->ConvertFormat(qvl::RGBA);
    qvl::SmartPtr<qvl::Image> preview(new (std::nothrow) qvl::SimpleImage());
    if (preview) {
        qvl::FilterResize resize(215, 107, 2);
        preview->FilterFrom(*panorama_.get(), resize);
        preview->ConvertFormat(qvl::BGR);
        preview_ = preview;
    }
    // Comes after the conversion to RGBA, because the rows are passed as raw floats with no format
    // to go with them.
    radiel::AnalyseDominantLight(reinterpret_cast<const float*>(panorama_->Row(0)), panorama_->width,
                                 panorama_->height, labels_, light_);
}

void EnvironmentImpl::update()
{
    if (!invalid_)
        return;
    regenerate();
    // Cleared even when generation failed, so a failure is not retried on the next call.
    invalid_ = false;
    if (panorama_ && panorama_->IsValid())
        radiel::IntegratePanoramaRegion(reinterpret_cast<const float*>(panorama_->Row(0)), panorama_->width, 0,
                                        panorama_->width / 4 - 1, 0, panorama_->width - 1, false, true,
                                        skyIrradiance_);
}

int32_t EnvironmentImpl::GetPanoramaWidth()
{
    update();
    return panorama_ && panorama_->IsValid() ? panorama_->width : 0;
}

int32_t EnvironmentImpl::GetPanoramaHeight()
{
    update();
    return panorama_ && panorama_->IsValid() ? panorama_->height : 0;
}

float* EnvironmentImpl::GetPanoramaPixels()
{
    update();
    return panorama_ && panorama_->IsValid() ? reinterpret_cast<float*>(panorama_->Row(0)) : nullptr;
}

int32_t EnvironmentImpl::buildCubeMap(bool create)
{
    // Refuses with 2 to create a second map or to update one that does not exist.
    if (create == bool(cubeMap_))
        return 2;
    float* pixels = GetPanoramaPixels();
    if (!pixels)
        return 0;
    const int32_t w = GetPanoramaWidth();
    const int32_t h = GetPanoramaHeight();
    radiel::CSphericMap spheric;
    // The pixels belong to the panorama, so panorama_ must stay alive until ReleaseImage below.
    spheric.AttachPixels(w, h, pixels);
    spheric.radius = 100;
    spheric.GetImage()->Linearize();
    table_.Build(pixels, w, h);
    if (create) {
        GLuint name = 0;
        // Needs a current OpenGL context on the calling thread.
        glGenTextures(1, &name);
        cubeMap_ = std::make_unique<radiel::CubeMapRecord>();
        cubeMap_->texture = int32_t(name);
    }
    const int32_t size = options_->GetCubeMapSize();
    cubeMap_->Fill(spheric, size, size, cubeMap_->texture);
    spheric.ReleaseImage();
    panorama_ = nullptr;
    return 0;
}

int32_t EnvironmentImpl::CreateCubeMap() { return buildCubeMap(true); }

int32_t EnvironmentImpl::UpdateCubeMap() { return buildCubeMap(false); }

// May build the cube map on the spot, and with it update the panorama. -1 means that the panorama
// is not to be shown or the map could not be made; an existing map is kept while hidden.
int32_t EnvironmentImpl::GetCubeMapTexture()
{
    if (options_->GetShowPanorama() && !cubeMap_)
        CreateCubeMap();
    if (!cubeMap_ || !options_->GetShowPanorama())
        return -1;
    return cubeMap_->texture;
}

int32_t EnvironmentImpl::GetCubeFaceTexture(int32_t face)
{
    if (!cubeMap_ || cubeMap_->texture == -1 || face < 0 || face > 5)
        return -1;
    return cubeMap_->faces[face].Texture();
}

void EnvironmentImpl::SetPanoramaOptions(IPanoramaOptionsSingleLight* options)
{
    auto* impl = dynamic_cast<PanoramaOptionsImpl*>(options);
    if (!impl)
        return;
    options_ = impl;
    // The subscription has to follow the new object, or its changes would not reach
    // optionsChanged.
    subscription_.Attach(impl, this, &EnvironmentImpl::optionsChanged);
    panorama_ = nullptr;
    preview_ = nullptr;
}

void EnvironmentImpl::SaveToXml(pug::xml_node& node)
{
    pug::xml_node panorama = node.append_child(pug::node_element);
    panorama.set_name("Panorama");
    options_->SaveToXml(panorama);
}

void EnvironmentImpl::LoadFromXml(const pug::xml_node& node, int32_t version)
{
    const pug::xml_node panorama = node.first_element_by_name("Panorama");
    if (panorama.empty())
        throw qvl::Exception("Panorama");
    options_->LoadFromXml(panorama, version);
    panorama_ = nullptr;
    preview_ = nullptr;
}

float* EnvironmentImpl::GetPreviewPixels(int32_t width)
{
    // The stored preview is reused when its width matches; regenerate() leaves one resized to 215
    // by 107. The result points into the preview's image, so do not keep it over a change of
    // options.
    if (!preview_ || preview_->width != width) {
        qvl::SmartPtr<skydomelib::PanoramaGenerator> generator(new (std::nothrow)
                                                                   skydomelib::PanoramaGenerator(options_.get()));
        preview_ = nullptr;
        if (!generator)
            return nullptr;
        preview_ = generator->GeneratePreview(width);
        if (preview_)
            preview_->ConvertFormat(qvl::BGR);
    }
    return preview_ && preview_->IsValid() ? reinterpret_cast<float*>(preview_->Row(0)) : nullptr;
}

IEnvironment* EnvironmentImpl::Clone()
{
    EnvironmentImpl* copy = new (std::nothrow) EnvironmentImpl(0);
    if (!copy)
        return nullptr;
    copy->SetIlluminationSource(illuminationSource_);
    copy->SetUserTag(userTag_);
    auto* options = static_cast<PanoramaOptionsImpl*>(options_->Clone());
    if (options)
        copy->SetPanoramaOptions(options);
    // Must follow SetPanoramaOptions, which clears the copy's preview. The panorama, cube map and
    // table are not copied; the copy starts invalid and makes its own on demand.
    copy->preview_ = preview_;
    copy->hemisphereOverride_ = hemisphereOverride_;
    copy->directionOverride_ = directionOverride_;
    copy3(hemisphereColor_, copy->hemisphereColor_);
    copy3(directionColor_, copy->directionColor_);
    return copy;
}

void EnvironmentImpl::GetHemisphereColor(const DEVORU& d, double out[3])
{
    if (hemisphereOverride_) {
        copy3(hemisphereColor_, out);
        return;
    }
    const double v[3] = {d.x, d.y, d.z};
    // table_ is filled by buildCubeMap, so without the override the answer depends on a cube map
    // having been built.
    table_.HemisphereColor(v, out);
}

void EnvironmentImpl::GetDirectionColor(const DEVORU& d, double out[3])
{
    if (directionOverride_) {
        copy3(directionColor_, out);
        return;
    }
    const double v[3] = {d.x, d.y, d.z};
    table_.DirectionColor(v, out);
}

void EnvironmentImpl::GetDominantLightDirection(DEVORU& out)
{
    const DEVORU d(light_.direction[0], light_.direction[1], light_.direction[2]);
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    out = len > 0 ? d.fix(1) : d;
}

void EnvironmentImpl::GetDominantLightFrame(CONFORM& toLight, CONFORM& fromLight)
{
    DEVORU d;
    GetDominantLightDirection(d);
    // Turns the light direction onto the z axis by acos(d.z) about their cross product (d.y, -d.x,
    // 0): for (1, 0, 0) that is a quarter turn about (0, -1, 0). Near the poles this axis shrinks
    // to nothing, so close to +z no turn is made, and close to -z a half turn about y is used.
    const double k = d.z;
    SPIN spin(DEVORU(1, 0, 0), 0);
    if (k < -0.99999)
        spin = SPIN(DEVORU(0, 1, 0), 3.14159265358979323846);
    else if (k <= 0.99999)
        spin = SPIN(DEVORU(d.y, -d.x, 0), std::acos(k));
    toLight = CONFORM(spin, DEVORU(0, 0, 0), 1);
    fromLight = ~toLight;
}

void EnvironmentImpl::GetSkyIrradiance(double out[3])
{
    // The stored irradiance counts while the cube map is in use; otherwise a neutral 1 is given.
    if (cubeMap_ && options_->GetShowPanorama()) {
        copy3(skyIrradiance_, out);
    } else {
        out[0] = out[1] = out[2] = 1;
    }
}

// The next update() that makes a valid panorama writes over this.
void EnvironmentImpl::SetSkyIrradiance(const double value[3]) { copy3(value, skyIrradiance_); }

void EnvironmentImpl::SetHemisphereColorOverride(bool on, const double* color)
{
    // A null colour keeps the stored one, so the override can be switched without giving it again.
    hemisphereOverride_ = on;
    if (color)
        copy3(color, hemisphereColor_);
}

void EnvironmentImpl::SetDirectionColorOverride(bool on, const double* color)
{
    directionOverride_ = on;
    if (color)
        copy3(color, directionColor_);
}

bool EnvironmentImpl::HasDominantLight()
{
    update();
    return light_.found;
}

void EnvironmentImpl::GetDominantLightColor(double out[3]) { copy3(light_.color, out); }

void EnvironmentImpl::GetDominantLightAngles(double out[3]) { copy3(light_.angles, out); }

bool EnvironmentImpl::SavePanoramaHdr(const char* path)
{
    update();
    if (!panorama_ || !panorama_->IsValid() || !path)
        return false;
    return radiel::HDRLoaderSaver().Save(path, *panorama_.get());
}
