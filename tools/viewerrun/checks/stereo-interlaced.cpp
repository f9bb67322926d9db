// The viewer started with "/GLStereo /StereoMode=interlaced" (the stencil
// interlace): scene 1 (top left) shows the sample's diamond in the live
// trace, the eyes on alternate rows. Inside the stone's box at least 20 %
// of adjacent row pairs differ; a mono picture meets that too, so the
// check also asks that at least half the rows match the next row best
// shifted sideways (by 1 to 8 pixels rather than 0): the next row comes
// from the other eye, which sees the stone a few pixels aside. A mono
// picture's next row matches best unshifted (see stereo-mono).
#include "tools/viewerrun/checks/stereo-scene.h"

namespace {

using namespace viewerrun;

class StereoInterlaced : public Check {
public:
    Result Step(Context& context) override
    {
        const Picture scene = scene_.Step(context);
        if (scene.Empty())
            return CONTINUE;
        const stereo::Box box = stereo::StoneBox(scene);
        const stereo::RowMeasures rows = stereo::MeasureRows(scene, box);
        context.Log("scene 1, stone's box " + std::to_string(box.Width()) + " x " + std::to_string(box.Height()) +
                    ": " + stereo::Describe(rows));
        const bool differ = rows.pairs > 0 && rows.differing * 5 >= rows.pairs;
        const bool eyesApart = rows.pairs > 0 && rows.shifted * 2 >= rows.pairs;
        return differ && eyesApart ? PASS : FAIL;
    }

private:
    stereo::TracedSceneOne scene_;
};

}  // namespace

VT_CHECK("stereo-interlaced", StereoInterlaced, {"/GLStereo", "/StereoMode=interlaced"});
