// The environment: the panorama made from its options on demand, its cube
// map, colour table and dominant light.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/core/Events.h"
#include "radiel/environment/ColourTable.h"
#include "radiel/environment/LightAnalysis.h"
#include "radiel/environment/PanoramaOptions.h"
#include "radiel/environment/TextureMaps.h"

#include <memory>

// Holds the lighting around the stone as a chain: the options describe the panorama, the panorama
// is made from them, and the cube map, colour table and dominant light go with it. Work is put
// off: a change only has to mark the state invalid, and the panorama getters bring the picture up
// to date before they answer. The cube map has calls of its own to create and refill it, and
// creating it needs a current graphics context.
class EnvironmentImpl : public IEnvironment3, public qvl::SmartObject {
public:
    explicit EnvironmentImpl(int32_t kind = 0);
    ~EnvironmentImpl() override;
    QVL_COUNTED_OBJECT

    int32_t GetVersion() override { return 4; }
    // Hands back the stored pointer with no reference added. The source is not counted on the way
    // in either, so whoever sets it must keep it alive while it is set here.
    IIlluminationSource* GetIlluminationSource() override { return illuminationSource_; }
    void SetIlluminationSource(IIlluminationSource* source) override;
    void RefreshIllumination() override;
    void AnnounceIlluminationChange() override;
    int32_t GetPanoramaWidth() override;
    int32_t GetPanoramaHeight() override;
    int32_t GetKind() override { return kind_; }
    float* GetPanoramaPixels() override;
    // Complements UpdateCubeMap: with no cube map yet, UpdateCubeMap answers 2 and this one builds
    // and answers 0; once one exists, this one answers 2 and UpdateCubeMap refills it.
    int32_t CreateCubeMap() override;
    int32_t GetCubeMapTexture() override;
    int32_t GetCubeFaceTexture(int32_t face) override;
    int32_t GetUserTag() override { return userTag_; }
    void SetUserTag(int32_t tag) override { userTag_ = tag; }
    IPanoramaOptionsSingleLight* GetPanoramaOptions() override { return options_.get(); }
    void SetPanoramaOptions(IPanoramaOptionsSingleLight* options) override;
    // Raises the flag and makes no pixels, so ten calls in a row cost no more than one.
    void Invalidate() override { invalid_ = true; }
    void SaveToXml(pug::xml_node& node) override;
    void LoadFromXml(const pug::xml_node& node, int32_t version) override;
    float* GetPreviewPixels(int32_t width) override;
    IEnvironment* Clone() override;
    int32_t UpdateCubeMap() override;
    bool IsInvalid() override { return invalid_; }
    void GetHemisphereColor(const DEVORU& direction, double out[3]) override;
    void GetDirectionColor(const DEVORU& direction, double out[3]) override;
    void GetDominantLightDirection(DEVORU& out) override;
    void GetDominantLightFrame(CONFORM& toLight, CONFORM& fromLight) override;
    void Reserved(void*) override {}
    void GetSkyIrradiance(double out[3]) override;
    void SetSkyIrradiance(const double value[3]) override;
    void SetHemisphereColorOverride(bool on, const double* color) override;
    void SetDirectionColorOverride(bool on, const double* color) override;
    bool HasDominantLight() override;
    void GetDominantLightColor(double out[3]) override;
    void GetDominantLightAngles(double out[3]) override;
    bool SavePanoramaHdr(const char* path) override;
    int32_t GetPanoramaFormatCount() override { return 1; }
    // Index 0 is the single valid one and must agree with the count of 1 above; any other index,
    // negative ones included, gives null.
    const char* GetPanoramaFormatMask(int32_t index) override { return index == 0 ? "*.hdr" : nullptr; }
    const char* GetPanoramaFormatName(int32_t index) override
    {
        return index == 0 ? "High Dynamic Range Format (*.hdr)" : nullptr;
    }

    PanoramaOptionsImpl* Options() const { return options_.get(); }
    // Returns the table as it stands, with no update first.
    const radiel::EnvironmentColourTable& ColourTable() const { return table_; }

private:
    int32_t optionsChanged(IEventsContainer*, int32_t, void*);
    void update();
    void regenerate();
    int32_t buildCubeMap(bool create);

    IIlluminationSource* illuminationSource_ = nullptr;
    // Starts false although panorama_ starts empty, so a false answer from IsInvalid() does not
    // prove that a picture exists.
    bool invalid_ = false;
    qvl::SmartPtr<qvl::Image> panorama_;
    qvl::SmartPtr<qvl::Image> preview_;
    radiel::EnvironmentColourTable table_;
    qvl::SmartPtr<PanoramaOptionsImpl> options_;
    // Keep this below options_: members are destroyed in reverse order, so the subscription goes
    // while options_ still holds its object.
    EventSubscription<EnvironmentImpl> subscription_;
    int32_t kind_;
    int32_t userTag_ = 0;
    std::unique_ptr<radiel::CubeMapRecord> cubeMap_;
    double skyIrradiance_[3] = {1, 1, 1};
    // The switches are kept apart from the colours, so white (1, 1, 1) is an ordinary colour and
    // not a sign for "off".
    bool hemisphereOverride_ = false;
    bool directionOverride_ = false;
    double hemisphereColor_[3] = {1, 1, 1};
    double directionColor_[3] = {1, 1, 1};
    radiel::LightAnalysisBuffers labels_;
    radiel::DominantLight light_;
};
