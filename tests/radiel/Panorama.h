// Panorama files and environments over them, for the tests that draw an
// environment.
#pragma once

#include "../platform/TempDir.h"
#include "radiel/Environment.h"
#include "radiel/data/Rgbe.h"
#include "radiel/qvl/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A w x w/2 RGBE panorama file: a grey level with one bright pixel at
// (row, col) when row >= 0.
inline std::string panoramaFile(const TempDir& dir, const char* name, int32_t w, float r, float g, float b, int32_t row = -1,
                         int32_t col = -1)
{
    const int32_t h = w / 2;
    std::vector<float> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    if (row >= 0)
        for (int c = 0; c < 3; ++c)
            rgb[(size_t(row) * w + size_t(col)) * 3 + size_t(c)] = 200;
    qvl::SimpleImage image;
    image.Create(w, h, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
    for (int32_t y = 0; y < h; ++y)
        std::copy(rgb.begin() + y * w * 3, rgb.begin() + (y + 1) * w * 3, reinterpret_cast<float*>(image.Row(y)));
    const std::string path = dir / name;
    EXPECT_TRUE(radiel::HDRLoaderSaver().Save(path, image));
    return path;
}

// An environment over an external panorama file of width 64.
inline qvl::SmartPtr<EnvironmentImpl> environmentOn(const std::string& path)
{
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
    env->Options()->SetPanoramaWidth(64);
    EXPECT_TRUE(env->Options()->SetPanoramaPath(path.c_str()));
    env->Options()->SetExternalHDREnabled(true);
    return env;
}
