// The pear prism's cut record: readCut, then the model rebuilt, measured
// and written again.
#include "FuzzSeeds.h"

#include "GeometryModels/PearPrism.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

void VtFuzzWriteSeeds(const std::string& dir)
{
    const double shapes[3][6] = {
        {1.5, 0.34, 0, 0, 0, 0.0001}, {1.8, 0.3, 0.05, 0.1, 0.02, 0.3}, {1.5, 0.34, 0, 0, 2.0, 0.1}};
    const int rings[3] = {32, 8, 64};
    for (int i = 0; i < 3; ++i) {
        PEAR_PRISM model(rings[i], shapes[i]);
        model.recalculate();
        MEMORY_STREAM stream(256);
        model.writeCut(stream);
        VtFuzzWriteSeed(dir, "cut2-" + std::to_string(i), stream.data(), stream.size());
        std::vector<uint8_t> cut1(stream.data(), stream.data() + 64);
        cut1[3] = '1';
        VtFuzzWriteSeed(dir, "cut1-" + std::to_string(i), cut1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto model = std::make_unique<PEAR_PRISM>(32, nullptr);
    MEMORY_STREAM stream(size);
    stream.write(data, static_cast<int>(size));
    try {
        model->readCut(stream);
        model->recalculate();
        double area = 0;
        model->getValue(PEAR_PRISM_ID_RING_AREA, &area);
        MEMORY_STREAM out(256);
        model->writeCut(out);
    } catch (const _ErrorState&) {
    }
    return 0;
}
