#pragma once
// The model-building settings the scanning station's model step reads:
// the model kind, precisions, names of the three models, the option flags,
// the simple model's size and placement, and the level deviation values.

#include "KavemApi.h"

#include <cstdint>
#include <string>

class COUNTED_CALLBACK_LIST;

struct KAVEM_API MODEL_BUILD_SETTINGS {
    // Bits of flags.
    enum : uint32_t {
        MODEL_LEFT_SHIFT = 2,        // bits 2-3
        MODEL_TOP_SHIFT = 4,         // bits 4-5
        MODEL_SMOOTH = 0xC0,         // bits 6-7
        MODEL_PLAIN_ROUGH = 0x100,   // bit 8
        MODEL_THREE_MODELS = 0xE00,  // bits 9-11
        MODEL_RIGHT_SHIFT = 12,      // bits 12-13
        MODEL_BOTTOM_SHIFT = 14,     // bits 14-15
        MODEL_CHANGE_SIMPLE = 0x10000,
        MODEL_CHANGE_COMPLEX = 0x20000,
        MODEL_SCAN_MODE_SHIFT = 20,  // bits 20-22
        MODEL_CASCADE = 0x800000,
    };

    // Kind 1, precisions 4.0, the default names, no flags, medium count
    // 0.1, no level deviation values.
    MODEL_BUILD_SETTINGS();
    // Shares the level deviation values (one more reference).
    MODEL_BUILD_SETTINGS(const MODEL_BUILD_SETTINGS& other);
    MODEL_BUILD_SETTINGS& operator=(const MODEL_BUILD_SETTINGS& other);
    // Gives the level deviation values' reference back.
    ~MODEL_BUILD_SETTINGS();
    // Takes over a reference on the values (null: none); the previous one
    // is given back.
    void setLevelDeviation(COUNTED_CALLBACK_LIST* values);

    int modelKind = 1;  // 1-4: bit 1 parallax, plus 2 for a full turn
    double modelPrecision = 4.0;
    std::string simpleName = "Simple";
    std::string middleName = "Middle";
    std::string complexName = "Complex";
    uint32_t flags = 0;
    int simpleSize = 0;
    double modelHeight = 0;
    double modelWidth = 0;
    double modelPosX = 0;
    double modelPosY = 0;
    double mediumCount = 0.1;
    double mediumPrecision = 4.0;
    double simplePrecision = 4.0;
    COUNTED_CALLBACK_LIST* levelDeviation = nullptr;  // one reference held
};

// The text when it holds a character above blank, else the default.
KAVEM_API std::string DupNameOrDefault(const char* text, const char* fallback);
