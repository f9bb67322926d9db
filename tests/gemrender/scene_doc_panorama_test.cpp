/*
 * Paints the same environment twice, once through the panorama generator and once directly by the
 * lighting, and compares the two float by float. A preset text becomes the lighting, the lighting
 * goes into the document's scene, and the document serves the generator as its source of
 * illumination. The lighting must be in the scene before the generator renders.
 */
#include "gemrender/Archive.h"
#include "gemrender/Lighting.h"
#include "gemrender/LightingPresets.h"
#include "gemrender/lighting/LightingText.h"
#include "gemrender/scene/Scene1.h"
#include "radiel/environment/PanoramaGenerator.h"
#include "radiel/environment/PanoramaOptions.h"
#include "rendering/scene/SceneDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace scene_doc_panorama_test {

// The rendering document's standard lights in the panorama are its
// lighting's own picture of the environment.
TEST(SceneDocPanorama, StandardLightsAreTheLightingsEnvironment)
{
    const char* text = gemrender::FindLightingPreset(1);
    ASSERT_NE(text, nullptr);
    gemrender::Archive archive = gemrender::Archive::Loading(text);
    std::unique_ptr<gemrender::TestLight> lighting = rendering::ReadLightingText(archive);
    ASSERT_TRUE(lighting);
    gemrender::CSceneDoc document(nullptr);
    ASSERT_NE(document.GetScene1(), nullptr);
    document.GetScene1()->SetLighting(lighting.get());
    ASSERT_EQ(document.GetLighting(), lighting.get());
    ASSERT_NE(document.GetColourTransform(), nullptr);

    const int32_t w = 128, h = 64;
    qvl::SmartPtr<PanoramaOptionsImpl> options(new PanoramaOptionsImpl());
    options->SetIlluminationSource(&document);
    qvl::SmartPtr<skydomelib::IlluminationPanoramaGenerator> part(
        new skydomelib::IlluminationPanoramaGenerator(options.get()));
    qvl::SimpleImage image;
    image.Create(w, h, qvl::RGBA, qvl::Float, qvl::TopDown, 1.0);
    // Both images start from zeros, so values that neither painter writes still compare equal.
    for (int32_t y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<float*>(image.Row(y)), size_t(w) * 4, 0.0f);
    part->Render(&image, w);

    std::vector<float> expected(size_t(w) * h * 4, 0.0f);
    std::vector<float*> rows(static_cast<size_t>(h));
    // The rows point into one block of floats; with four values per pixel, row y starts at y *
    // 512.
    for (int32_t y = 0; y < h; ++y)
        rows[size_t(y)] = expected.data() + size_t(y) * w * 4;
    lighting->RenderEnvironment(*lighting, rows.data(), w, h, document.GetColourTransform());

    bool lit = false;
    for (int32_t y = 0; y < h; ++y) {
        const float* got = reinterpret_cast<const float*>(image.Row(y));
        for (int32_t i = 0; i < w * 4; ++i) {
            // No tolerance is allowed, because both sides should run the same calculation on the
            // same input.
            ASSERT_EQ(got[i], rows[size_t(y)][i]) << "row " << y << " value " << i;
            lit = lit || got[i] > 0;
        }
    }
    // Two black images would also be equal, so at least one value must be above zero.
    EXPECT_TRUE(lit);
    // The unique_ptr owns the lighting, so the scene lets go of it before either is destroyed.
    document.GetScene1()->SetLighting(nullptr);
}

}  // namespace scene_doc_panorama_test
