#pragma once
// What the tree needs of the clarity estimator: it takes the diamonds of a
// solution, estimates on threads of its own and fills each diamond's
// clarity texts. The estimator's maker is installed by the code that
// provides one; without it no estimator can be made.

#include <string>
#include <vector>

namespace Kavem {
class Diamond;
}

// The clarity texts of one diamond: a list and three texts.
struct ClarityTexts {
    std::vector<std::string> list;
    std::string first, second, third;
};

class IClarityEstimator {
public:
    // False when the estimator refuses the diamond.
    virtual bool AddDiamond(Kavem::Diamond* diamond, ClarityTexts* texts) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IClarityEstimator() = default;
};

using ClarityEstimatorMaker = IClarityEstimator* (*)();
void SetClarityEstimatorMaker(ClarityEstimatorMaker maker);
// A new estimator, or null when none can be made.
IClarityEstimator* MakeClarityEstimator();
