#pragma once
// Roughs, diamonds and saw slabs of our own for the rough report tests.

#include "CubePolyhedron.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/ParameterBag.h"
#include "document/RoughReport.h"

#include <map>
#include <vector>

namespace rough_report_test {

// A cube [-h, h]^3 whose values are exactly those of the map (code 1
// included: none unless given).
class BoxModel : public DIAMOND_PRICE {
public:
    explicit BoxModel(double h = 0.5) : h_(h)
    {
        POLYHEDRON* cube = vt_test::MakeCube(h);
        cube->copyTo(*this);
        delete cube;
        setMassValue(0.1234);
    }
    int initVertex() override { return 1; }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override { return cloneCutting(); }
    DIAMOND_PRICE* cloneCutting() override
    {
        auto* copy = new BoxModel(h_);
        copy->values = values;
        return copy;
    }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int getValueById(int id, double* out) override
    {
        const auto it = values.find(id);
        if (it == values.end())
            return 0;
        *out = it->second;
        return 1;
    }

    std::map<int, double> values;

private:
    double h_;
};

// A diamond figure of the model placed with its origin at shift.
inline DIAMOND_ENTRY* MakeDiamond(BoxModel* model, const DEVORU& shift, double mass = 0.12, double price = 50)
{
    auto* diamond = new DIAMOND_ENTRY(model);
    diamond->placed->placement.shift = shift;
    diamond->roundedMass = mass;
    diamond->price = price;
    return diamond;
}

// A slab without owner between the planes n | p + d1 = 0 (plane 1) and
// n | p + d2 = 0 (plane 2); the rough keeps n | p + d2 <= 0 and
// n | p + d1 >= 0.
inline OBJECT_LAYER* MakeSlab(const DEVORU& n, double d1, double d2)
{
    auto* layer = new OBJECT_LAYER(nullptr);
    layer->plane1 = PLANE(n, d1);
    layer->plane2 = PLANE(n, d2);
    return layer;
}

// A report on the cube [-5, 5]^3 with one bag per entry of totals (ids 1
// and 2 when given above 0).
inline ROUGH_REPORT* MakeReport(const std::vector<PARAMETER_BAG*>& bags, const BASIS& basis = BASIS(),
                                const PLANE& holder = PLANE(DEVORU(0, 0, 1), 0))
{
    return new ROUGH_REPORT(bags, vt_test::MakeCube(5), basis, holder);
}

inline double Value(PARAMETER_BAG* bag, int id)
{
    double v = -12345;
    return bag && bag->getDouble(id, &v) ? v : -12345;
}

inline bool Has(PARAMETER_BAG* bag, int id)
{
    double v;
    return bag->getDouble(id, &v);
}

}  // namespace rough_report_test
