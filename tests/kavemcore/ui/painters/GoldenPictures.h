/*
 * Compares a grey picture with its stored binary PGM byte for byte, without tolerance. The
 * expected header is built from the picture's own size, so a changed width or height fails before
 * any pixel is compared.
 */
#pragma once
// An 8-bit picture against the PGM of that name in the tests' data folder;
// KAVEM_UPDATE_GOLDEN=1 writes it first.

#include "mainlib/GrayImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

inline void ExpectGoldenPicture(const GRAY_IMAGE& image, const std::string& name)
{
    const std::string path = std::string(KAVEM_UI_TEST_DATA) + "/" + name;
    const std::string header = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    const unsigned char* pixels = image.pixels();
    const size_t size = static_cast<size_t>(image.width) * image.height;
    if (std::getenv("KAVEM_UPDATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary);
        out << header;
        out.write(reinterpret_cast<const char*>(pixels), static_cast<std::streamsize>(size));
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened reads as zero bytes and fails here. Equal lengths also keep the
    // indexing below within the string.
    ASSERT_EQ(bytes.size(), header.size() + size) << path;
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    // Counted so that a mismatch gives one message with the number of pixels instead of one
    // message for each.
    int differ = 0;
    for (size_t i = 0; i < size; ++i)
        differ += static_cast<unsigned char>(bytes[header.size() + i]) != pixels[i];
    EXPECT_EQ(differ, 0) << name;
}
