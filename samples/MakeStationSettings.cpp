// Writes the simulated station's settings file, which System\Project.ini
// names and the engine loads as it starts: the settings of a fresh station
// with new solutions numbered, the standard draw-line templates ("Layer:
// Both lines", "Diamond 1", "Diamond 2") and the chosen one, "Girdle
// lines": the table and middle girdle planes of every diamond.
// Usage: make_station_settings <settings file>.

#include "api/EngineRegistries.h"
#include "Device/CameraGeometry.h"
#include "Device/DrawLineTemplate.h"
#include "Diamond/RoughClassificationSection.h"
#include "Photo/ZoomSettingsFile.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "document/SystemRegistry.h"
#include "mainlib/StationSettings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Bit 2 of "__Binary2": a run numbers the solutions it adds.
constexpr int32_t kNumberSolutions = 4;
// Zoom-system value: the standard template list.
constexpr int kZoomStandardTemplates = 109;
// Line kinds of a diamond.
constexpr int kTablePlane = 95;
constexpr int kGirdlePlaneMedium = 97;

TEMPLATE_LINE DiamondLine(const char* name, int kind)
{
    TEMPLATE_LINE line;
    line.enabled = 1;
    std::strncpy(line.name, name, sizeof line.name - 1);
    line.targetKind = 0;
    line.targetNumber = 0;
    line.andFollowing = 1;  // the first diamond and every later one
    line.kind = kind;
    return line;
}

// "Girdle lines" appended to the station's list and chosen.
bool AddGirdleTemplate(ZOOM_SYSTEM& zoom)
{
    auto* templ = new DRAW_LINE_TEMPLATE;
    templ->setName("Girdle lines");
    templ->lines = {DiamondLine("Table", kTablePlane), DiamondLine("Girdle", kGirdlePlaneMedium)};
    for (size_t i = 0; i < templ->lines.size(); ++i)
        templ->lines[i].number = static_cast<int32_t>(i);
    ZOOM_TEMPLATE_RECORD record{static_cast<int32_t>(sizeof(ZOOM_TEMPLATE_RECORD)), 0, templ};
    if (zoom.setValue(ZOOM_VALUE_TEMPLATE_RECORD, PROPERTY_POINTER, &record) == 0)
        return true;
    delete templ;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_station_settings <settings file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    // The sections of the file, as the engine's start-up registers them.
    RegisterZoomSettingsSections();
    RegisterCameraGeometrySection();
    RegisterRoughClassificationSection();
    ResetEngineCameraGeometry();
    auto* options = static_cast<int32_t*>(RegistryValue("__Binary2"));
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    const int one = 1;
    if (!options || !zoom || zoom->setValue(kZoomStandardTemplates, PROPERTY_INT, &one) != 0 ||
        !AddGirdleTemplate(*zoom)) {
        std::fprintf(stderr, "make_station_settings: the station's settings could not be set\n");
        return 1;
    }
    *options |= kNumberSolutions;
    if (!SaveSettingsFile(argv[1])) {
        std::fprintf(stderr, "make_station_settings: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
