// A price-list module for the tests. Read when the factory is made:
// TEST_PRICE_LISTS, the number of price lists (default 2); with
// TEST_PRICE_NO_DEFAULTS set the lists propose no default grades.
//
// Price of list i: 1000 x mass + 100 x clarity + 10 x colour +
// fluorescence + 100000 x reloads + i. Cuttings with a meaning:
// "engine-error" throws the engine's error record, "other-error" a
// standard exception, "fault" writes through a null pointer, "services"
// answers version x 1000 + 100 x length of the cut-quality text + the
// diamond's parameter 1 (-1 when it has none).

#include "appraise/PriceListModule.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int gReloads = 0;
bool gDefaults = true;

class TestList final : public PRICE_LIST {
public:
    explicit TestList(int index) : index_(index), name_("Test list " + std::to_string(index)) {}
    const char* name() override { return name_.c_str(); }
    int number() override { return 900 + index_; }
    int clarityCount() override { return 2; }
    int colourCount() override { return 3; }
    int fluorescenceCount() override { return 2; }
    const char* clarityName(int i) override { return Pick({"IF", "VS1"}, i); }
    const char* colourName(int i) override { return Pick({"D", "E", "F"}, i); }
    const char* fluorescenceName(int i) override { return Pick({"None", "Strong"}, i); }
    bool defaultGrades(int* colour, int* clarity, int* fluorescence) override
    {
        if (!gDefaults)
            return false;
        *colour = 1;
        *clarity = 0;
        *fluorescence = 1;
        return true;
    }
    double price(const char* cutting, double mass, int clarity, int colour, int fluorescence,
                 PRICE_LIST_SERVICES* services) override
    {
        const std::string c = cutting ? cutting : "";
        if (c == "engine-error")
            throw _ErrorState(ERROR_CLASS_ENGINE);
        if (c == "other-error")
            throw std::runtime_error("bad");
        if (c == "fault")
            *static_cast<volatile int*>(nullptr) = 1;
        if (c == "services") {
            double v = -1;
            if (!services->parameterValue(&v, 1))
                v = -1;
            return services->version() * 1000 + 100.0 * std::strlen(services->cutQualityText()) + v;
        }
        return 1000 * mass + 100 * clarity + 10 * colour + fluorescence + 100000.0 * gReloads + index_;
    }

private:
    static const char* Pick(std::initializer_list<const char*> names, int i)
    {
        return i >= 0 && i < static_cast<int>(names.size()) ? names.begin()[i] : nullptr;
    }
    int index_;
    std::string name_;
};

class TestFactory final : public PRICE_LIST_FACTORY {
public:
    explicit TestFactory(int count)
    {
        for (int i = 0; i < count; ++i)
            lists_.push_back(new TestList(i));
    }
    void release() override
    {
        for (TestList* list : lists_)
            delete list;
        delete this;
    }
    int priceListCount() override { return static_cast<int>(lists_.size()) + 1; }
    // A null entry after the lists.
    PRICE_LIST* priceList(int i) override
    {
        return i < static_cast<int>(lists_.size()) ? lists_[static_cast<size_t>(i)] : nullptr;
    }
    void reload() override { ++gReloads; }

private:
    std::vector<TestList*> lists_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) PRICE_LIST_FACTORY* MakePriceListFactory()
{
    const char* count = std::getenv("TEST_PRICE_LISTS");
    gDefaults = std::getenv("TEST_PRICE_NO_DEFAULTS") == nullptr;
    return new TestFactory(count ? std::atoi(count) : 2);
}
