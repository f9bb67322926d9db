/*
 * Represents a diamond by its copied values and scales it without rebuilding any geometry.
 * copyFrom records a reference size and mass, and setMass and setSize each derive the other value
 * from that pair, not from the current values, so repeated changes do not pile up rounding errors.
 * Both finish with invalidate, so the rounded mass and the price follow.
 */
#include "document/DiamondPrice.h"

#include "glue_vc/Print.h"

#include <cmath>

namespace {

constexpr double kLeastMass = 1e-6;
constexpr double kLeastSize = 0.001;
// References this small give no proportion.
constexpr double kLeastReference = 1e-12;

}  // namespace

DIAMOND_COPY::DIAMOND_COPY(const DIAMOND_PRICE& source)
{
    copyFrom(source);
}

void DIAMOND_COPY::copyFrom(const DIAMOND_PRICE& source)
{
    copyValues(*this, source);
    invalidate("All");
    referenceSize_ = size();
    referenceMass_ = mass();
}

void DIAMOND_COPY::setMass(double m)
{
    // The negated test also catches a NaN, which becomes the least mass.
    if (!(m >= kLeastMass)) {
        m = kLeastMass;
    }
    setMassValue(m);
    if (std::fabs(referenceMass_) > kLeastReference) {
        // Mass goes with the cube of the size: 8 times the reference mass gives twice the
        // reference size.
        setSizeValue(std::cbrt(std::fabs(m / referenceMass_)) * referenceSize_);
    }
    invalidate("All");
}

void DIAMOND_COPY::setSize(double s)
{
    if (!(s >= kLeastSize)) {
        s = kLeastSize;
    }
    setSizeValue(s);
    if (std::fabs(referenceSize_) > kLeastReference) {
        const double ratio = std::fabs(s / referenceSize_);
        setMassValue(ratio * ratio * ratio * referenceMass_);
    }
    invalidate("All");
}

int DIAMOND_COPY::initVertex()
{
    GetPrintFunction()("ASSERT: File %s, line %i: DIAMOND_PRICE:: initvertex()\n", __FILE_NAME__, 604);
    return 0;
}

int DIAMOND_COPY::cutKind()
{
    return 0;
}

DIAMOND_COPY* DIAMOND_COPY::makeClone() const
{
    auto* clone = new DIAMOND_COPY();
    copyValues(*clone, *this);
    // The pair is carried over, not taken anew, so the clone scales from the same origin as this
    // object.
    clone->referenceSize_ = referenceSize_;
    clone->referenceMass_ = referenceMass_;
    return clone;
}

DIAMOND_PRICE* DIAMOND_COPY::cloneSelf()
{
    return makeClone();
}

DIAMOND_PRICE* DIAMOND_COPY::cloneCutting()
{
    return makeClone();
}

int DIAMOND_COPY::copyCutting(DIAMOND_PRICE* target)
{
    auto* copy = dynamic_cast<DIAMOND_COPY*>(target);
    if (!copy || copy->cutKind() != cutKind()) {
        return 0;
    }
    // Copying onto itself would move the reference pair to the current values.
    if (copy != this) {
        copy->copyFrom(*this);
    }
    return 1;
}
