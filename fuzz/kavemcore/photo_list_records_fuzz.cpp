// The stored records of a project's photo files: the photo list ("PPL1"),
// a photo name ("FN01") and the record of three integer pairs. The first
// byte picks the reader, the rest is the record.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Photo/PhotoName.h"
#include "Photo/ProjectPhotoList.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

namespace {

OBJECT* PhotoListMakeName()
{
    return new PHOTO_NAME(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    PROJECT_PHOTO_LIST list;
    list.addName("IMG1.BMP");
    list.addName("shot_02.bmp");
    list.addName("RAW1");
    delete list.entry(1);  // an "empty" slot
    VtFuzzWriteSeed(dir, "ppl1", rf::Record(0, list));
    PHOTO_NAME name("IMAGE_0.BMP");
    VtFuzzWriteSeed(dir, "fn01", rf::Record(1, name));
    INT_PAIRS_RECORD pairs;
    const int32_t values[6] = {1, -2, 3, -4, 512, 512};
    pairs.set(values);
    VtFuzzWriteSeed(dir, "pairs", rf::Record(2, pairs));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<PROJECT_PHOTO_LIST>, false},
        {&PhotoListMakeName, false},
        {&rf::Make<INT_PAIRS_RECORD>, false},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
