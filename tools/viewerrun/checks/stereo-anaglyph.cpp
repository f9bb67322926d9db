// The viewer started with "/GLStereo /StereoMode=anaglyph": scene 1 (top
// left) shows the sample's diamond in the live trace, the first eye
// through the red channel, the second through green and blue. The eyes
// stand a few pixels apart, so the stone's fringes show one eye only: at
// least 100 pixels red only (green = blue = 0) and 100 with no red but
// green or blue. (A mono picture of the same scene has about ten of each:
// see stereo-mono.)
#include "tools/viewerrun/checks/stereo-scene.h"

namespace {

using namespace viewerrun;

class StereoAnaglyph : public Check {
public:
    Result Step(Context& context) override
    {
        const Picture scene = scene_.Step(context);
        if (scene.Empty())
            return CONTINUE;
        const stereo::ColourCounts counts = stereo::CountEyeColours(scene);
        context.Log("scene 1: " + std::to_string(counts.redOnly) + " pixels red only, " +
                    std::to_string(counts.noRed) + " green or blue without red");
        return counts.redOnly >= 100 && counts.noRed >= 100 ? PASS : FAIL;
    }

private:
    stereo::TracedSceneOne scene_;
};

}  // namespace

VT_CHECK("stereo-anaglyph", StereoAnaglyph, {"/GLStereo", "/StereoMode=anaglyph"});
