// The stereo checks' measures on a mono picture of the same scene (the
// viewer started without "/GLStereo"): they must tell it from stereo.
// Fewer than 100 pixels red only or fewer than 100 green or blue without
// red, and fewer than half the rows matching the next row best shifted
// sideways.
#include "tools/viewerrun/checks/stereo-scene.h"

namespace {

using namespace viewerrun;

class StereoMono : public Check {
public:
    Result Step(Context& context) override
    {
        const Picture scene = scene_.Step(context);
        if (scene.Empty())
            return CONTINUE;
        const stereo::ColourCounts counts = stereo::CountEyeColours(scene);
        const stereo::Box box = stereo::StoneBox(scene);
        const stereo::RowMeasures rows = stereo::MeasureRows(scene, box);
        context.Log("scene 1: " + std::to_string(counts.redOnly) + " pixels red only, " +
                    std::to_string(counts.noRed) + " green or blue without red; " + stereo::Describe(rows));
        const bool looksAnaglyph = counts.redOnly >= 100 && counts.noRed >= 100;
        const bool looksInterlaced = rows.pairs > 0 && rows.shifted * 2 >= rows.pairs;
        // The stone must be there for the measures to mean anything.
        return box.Width() >= 50 && box.Height() >= 50 && !looksAnaglyph && !looksInterlaced ? PASS : FAIL;
    }

private:
    stereo::TracedSceneOne scene_;
};

}  // namespace

VT_CHECK("stereo-mono", StereoMono);
