#pragma once
// Lens objects: a magnifying window over a scene view, stored as record
// "LNS1". Every lens hangs on GlobalObjectAnchor, so it belongs to the
// engine and not to the panel that shows it.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <string>

enum : int {
    OBJECT_LENS_TYPE = 0x1600,
    LENS_PANEL_TYPE = 1083,  // 0x043B
};

// Made when the library loads, destroyed when it unloads.
KAVEM_API extern OBJECT GlobalObjectAnchor;

class KAVEM_API OBJECT_LENS : public OBJECT {
public:
    // Magnification 2, fractions 0.25, position (0.5, 0.5), colour 254,
    // named "Lens", linked to GlobalObjectAnchor.
    OBJECT_LENS();

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // The whole record is read before any field changes.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* getTypeName() const override;

    // Multiplies the magnification; a factor other than 1 refreshes every
    // lens panel linked to the lens.
    void scale(double factor);

    std::string name = "Lens";
    double magnification = 2.0;
    double fractionX = 0.25;
    double fractionY = 0.25;
    double positionX = 0.5;
    double positionY = 0.5;
    int32_t colour = 254;
};

KAVEM_API int IsLens(const OBJECT* object);
// How a lens panel (type LENS_PANEL_TYPE) is refreshed; the panel layer
// sets it.
using LENS_PANEL_REFRESH = void (*)(OBJECT* panel);
KAVEM_API void SetLensPanelRefresh(LENS_PANEL_REFRESH refresh);
KAVEM_API void RegisterLensType();
