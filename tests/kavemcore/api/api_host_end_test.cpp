// After the tests the program ends the engine, as a host does before it
// unloads the library: its loop and threads stop while every library is
// still there, not in the library's destructor at exit. A preload
// (scripts/leak-smoke's LeakSanitizer) checks this program, not the outside
// programs its tests start.
#include "api/EngineStart.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace api_host_end_test {

class EngineEnd : public ::testing::Environment {
public:
    void TearDown() override { ShutdownEngine(); }
};

const bool kPreloadDropped = ::unsetenv("LD_PRELOAD") == 0;
const ::testing::Environment* const kEngineEnd = ::testing::AddGlobalTestEnvironment(new EngineEnd);

}  // namespace api_host_end_test
