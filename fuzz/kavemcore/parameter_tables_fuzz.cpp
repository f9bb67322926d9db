// The optimiser parameter tables: the whole input is the record, read
// into a parameter source that keeps nothing.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "document/OptimiserParameterTables.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Holds a few values for the seeds; the reader's values are dropped.
class ParameterTablesFuzzSource : public PARAMETER_SOURCE {
public:
    std::map<int, double> doubles;
    std::vector<double> profile;
    std::vector<int32_t> codes;
    std::string text;

    bool getDoubleArray(int id, int* count, const double** values) override
    {
        if (id != 4562 || profile.empty())
            return false;
        *count = static_cast<int>(profile.size());
        *values = profile.data();
        return true;
    }
    bool getIntArray(int id, int* count, const int32_t** values) override
    {
        if (id != 4678 || codes.empty())
            return false;
        *count = static_cast<int>(codes.size());
        *values = codes.data();
        return true;
    }
    bool getString(int id, const char** out) override
    {
        if (id != 4703 || text.empty())
            return false;
        *out = text.c_str();
        return true;
    }
    bool getDouble(int id, double* value) override
    {
        auto it = doubles.find(id);
        if (it == doubles.end())
            return false;
        *value = it->second;
        return true;
    }
    bool getInt(int id, int32_t* value) override
    {
        if (id != 4527 || codes.empty())
            return false;
        *value = 3;
        return true;
    }
    void setDoubleArray(int, const double*, int) override {}
    void setIntArray(int, const int32_t*, int) override {}
    void setString(int, const char*) override {}
    void setDouble(int, double) override {}
    void setInt(int, int32_t) override {}
};

std::vector<uint8_t> ParameterTablesFuzzBytes(PARAMETER_SOURCE& source)
{
    MEMORY_STREAM s(256);
    OptimiserParameterTables::write(source, s);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    ParameterTablesFuzzSource empty;
    VtFuzzWriteSeed(dir, "empty", ParameterTablesFuzzBytes(empty));
    ParameterTablesFuzzSource filled;
    filled.doubles = {{5, 1.0}, {22, 2.0}, {4270, 3.0}, {4507, 4.0}, {1, 5.0}};
    filled.profile = {1.5, 2.5};
    filled.codes = {7, 8};
    filled.text = "ID-1";
    VtFuzzWriteSeed(dir, "filled", ParameterTablesFuzzBytes(filled));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM s(size + 1);
    if (size)
        s.write(data, static_cast<int>(size));
    ParameterTablesFuzzSource sink;
    try {
        OptimiserParameterTables::read(sink, s);
    } catch (const _ErrorState&) {
    }
    return 0;
}
