// A grading module for the tests. Built twice: as a module whose
// collection offers three gradings (the second null), and, with
// GRADING_FILE_READER, as "Grading.so", whose reader makes one grading per
// non-empty line of the file it reads. The collection says hello through
// the host when it is counted.

#include "Diamond/GradingContract.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Same(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}


// addRef and release of an interface; deleted at 0.
template <class I>
class Counted : public I {
public:
    int addRef() override { return ++references_; }
    int release() override
    {
        const int left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;

private:
    int references_ = 1;
};

// Three groups; parameter 43 above 40 has no grade, a missing parameter
// fails the call, else group 1. For an option the group is option - 2.
class Grading final : public Counted<IGrading> {
public:
    Grading(std::string name, int number) : name_(std::move(name)), number_(number) {}
    // The flag of option 87 only: stored on a request with bit 32, read
    // on one with bit 1.
    int request(const GUID& iid, void* argument) override
    {
        if (!Same(iid, IID_GradingFlagRequest))
            return -1;
        int32_t* pair = *static_cast<int32_t**>(argument);
        if (pair[0] != 87)
            return -1;
        if (pair[1] & 8)
            flag_ = (pair[1] & 32) != 0;
        pair[1] = 0x10 | 2 | (flag_ ? 4 : 0);
        return 0;
    }
    const char* name() override { return name_.c_str(); }
    int number() override { return number_; }
    int groupCount() override { return 3; }
    const char* groupName(int index) override
    {
        static const char* const names[] = {"Excellent", "Good", nullptr};
        return index >= 0 && index < 3 ? names[index] : nullptr;
    }
    unsigned groupColour(int index) override { return index == 0 ? 0x0000FFu : 0x00FF00u; }
    double groupValue(int index) override { return 1.0 / (index + 1); }
    const char* noGradeText() override { return nullptr; }
    double noGradeValue() override { return 0.0; }
    unsigned noGradeColour() override { return 0xFFFFFFu; }
    // The cutting "fault" makes a processor fault.
    int gradeAuto(int* group, const char* cutting, IGradingDiamond* diamond) override
    {
        if (cutting && std::strcmp(cutting, "fault") == 0)
            *static_cast<volatile int*>(nullptr) = 1;
        double crown = 0.0;
        if (!diamond->getParameter(&crown, 43))
            return 2;
        if (crown > 40.0)
            return 1;
        *group = 1;
        return 0;
    }
    int gradeForOption(int* group, const char*, IGradingDiamond*, int option) override
    {
        *group = option - 2;
        return 0;
    }
    IGradingTables* tables() override { return nullptr; }
    const char* description() override { return "A test grading"; }
    void replacementItems(OwnedItemDevoru*, const char*) override {}

private:
    std::string name_;
    int number_;
    bool flag_ = false;
};

class Collection final : public Counted<IGradingCollection> {
public:
    explicit Collection(std::vector<std::string> names) : names_(std::move(names)) {}
    int attach(const GUID& key, void* object) override
    {
        if (!Same(key, IID_GradingHostSlot))
            return -1;
        host_ = static_cast<GradingHost*>(object);
        host_->addRef();
        return 0;
    }
    int count() override
    {
        if (host_) {
            host_->message("hello from the module\n");
            host_->error("a module error\n");
        }
        return static_cast<int>(names_.size());
    }
    IGrading* grading(int index) override
    {
        if (index < 0 || index >= count() || names_[static_cast<size_t>(index)].empty())
            return nullptr;
        return new Grading(names_[static_cast<size_t>(index)], 10 + index);
    }

private:
    ~Collection() override
    {
        if (host_)
            host_->release();
    }
    std::vector<std::string> names_;
    GradingHost* host_ = nullptr;
};

class Reader final : public Counted<IGradingFileReader> {
public:
    void read(const char* path) override
    {
        names_.clear();
        if (FILE* f = std::fopen(path, "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                std::string name(line);
                while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                    name.pop_back();
                if (!name.empty())
                    names_.push_back(name);
            }
            std::fclose(f);
        }
    }
    IGradingCollection* collection() override { return new Collection(names_); }

private:
    std::vector<std::string> names_;
};

class Station final : public Counted<GradingStation> {
public:
    int query(const GUID& iid, void** out) override
    {
#ifdef GRADING_FILE_READER
        if (Same(iid, IID_GradingFileReader)) {
            *out = static_cast<IGradingFileReader*>(new Reader);
            return 0;
        }
#else
        if (Same(iid, IID_GradingCollection)) {
            *out = static_cast<IGradingCollection*>(new Collection({"Lab A", "", "Lab B"}));
            return 0;
        }
#endif
        return -1;
    }
    int further(void*, void*) override { return 0; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) GradingStation* MakeStation()
{
    return new Station;
}
