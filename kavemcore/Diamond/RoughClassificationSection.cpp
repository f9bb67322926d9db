/*
 * Connects the rough classification to the settings sections: a section is read into a staged
 * object, and the live state changes only in commit.
 */
#include "Diamond/RoughClassificationSection.h"

#include "Diamond/RoughClassification.h"
#include "document/SystemRegistry.h"

#include <memory>

namespace {

constexpr int kRoughClassificationSection = 19;

class ROUGH_CLASSIFICATION_SECTION final : public SETTINGS_SECTIONS {
public:
    bool ownsSection(int number) const override { return number == kRoughClassificationSection; }
    void writeSection(int, STREAM& out) override { WriteRoughClassification(out); }
    void beginRead() override
    {
        staged_.reset();
        defaults_ = false;
    }
    // Staged only after a complete read; an exception leaves staged_ unchanged.
    void readSection(int, STREAM& in) override
    {
        auto read = std::make_unique<ROUGH_CLASSIFICATION>();
        read->read(in);
        staged_ = std::move(read);
    }
    void missingSection(int, int) override { defaults_ = true; }
    void commit(int) override
    {
        // A section that was read wins over the defaults; with neither, the live state stays.
        if (staged_)
            InstallRoughClassification(*staged_);
        else if (defaults_)
            ResetRoughClassification();
        abandon();
    }
    void abandon() override
    {
        staged_.reset();
        defaults_ = false;
    }

private:
    std::unique_ptr<ROUGH_CLASSIFICATION> staged_;
    bool defaults_ = false;
};

}  // namespace

void RegisterRoughClassificationSection()
{
    // Static, because the registry is given its address.
    static ROUGH_CLASSIFICATION_SECTION section;
    RegisterSettingsSections(&section);
}
