// The shared library itself: its exported names and its shared constants.
#include "devoru/Devoru.h"
#include "TestUtil.h"

#include <dlfcn.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// The library as loaded into this program, found through one of its
// functions.
struct Handle {
    void* h = nullptr;
    Handle()
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&fsgn), &info) && info.dli_fname)
            h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    }
    ~Handle()
    {
        if (h)
            dlclose(h);
    }
};

TEST(Library, ExportsInterfaceOnly)
{
    Handle lib;
    ASSERT_NE(lib.h, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&fsgn), &info), 0);
    EXPECT_EQ(std::string(info.dli_fname).substr(std::string(info.dli_fname).rfind('/') + 1),
              "vector.so");
    const char* exported[] = {
        "_ZNK6DEVORU3fixEd",                     // DEVORU::fix
        "_ZNK6DEVORU7projectERKS_",              // DEVORU::project
        "_ZN7DEVORU2C1Edd",                      // DEVORU2(double, double)
        "_ZNK7DEVORU23absEv",                    // DEVORU2::abs
        "_Z3absRK7DEVORU2",                      // abs(DEVORU2)
        "_ZeqRK7DEVORU2S1_",                     // ==
        "_ZNK6MATRIX4compEv",                    // MATRIX::comp
        "_Z3detRK6MATRIX",                       // det
        "_Z15lines_intersectRK5LINE2S1_",        // lines_intersect
        "_Z4fsgnd",                              // fsgn
        "_Z11polygonAreaPK7DEVORU2i",            // polygonArea
        "_Z9is_convexRK8POLYGON2",               // is_convex
        "_Z15threeangulationP9TRIANGLE2PK7DEVORU2i",
        "_Z7getspinR4SPINRK6DEVORUS3_PS2_",      // getspin
        "_Z8MakeSpinRK6DEVORUS1_S1_S1_",         // MakeSpin
        "_Z16supplement_reperRK6DEVORURS_S2_",   // supplement_reper
        "_ZrsRK7CONFORMS1_",                     // CONFORM >> CONFORM
        "_ZrsdRK5BASIS",                         // double >> BASIS
        "_ZNK10SIMILARITYclERK6DEVORU",          // SIMILARITY(p)
        "_Z13getZeroDevoruv",
        "_Z14getZeroDevoru2v",
        "_Z13getZeroMatrixv",
        "_Z15getIdentitySpinv",
        "_Z16getIdentityBasisv",
        // The helpers of the engine's geometry live with their types.
        "_ZNK6DEVORU10orthogonalEv",               // DEVORU::orthogonal
        "_ZN6DEVORU9setLengthEd",                  // DEVORU::setLength
        "_ZN7DEVORU29setLengthEd",                 // DEVORU2::setLength
        "_ZN5PLANE10setThroughERK6DEVORUS2_S2_",   // PLANE::setThrough
        "_ZN5LINE210setThroughERK7DEVORU2S2_",     // LINE2::setThrough
        "_ZN4SPIN12setAxisAngleERK6DEVORUd",       // SPIN::setAxisAngle
        "_ZN4SPIN10normalizedERS_RKS_",            // SPIN::normalized
        "_Z6L1NormRK6DEVORU",
        "_Z6MaxOf3RKdS0_S0_",
    };
    for (const char* name : exported)
        EXPECT_NE(dlsym(lib.h, name), nullptr) << name;

    // DEVORU's arithmetic is compiled into each user, not exported.
    const char* hidden[] = {
        "_ZplRK6DEVORUS1_",   // DEVORU + DEVORU
        "_ZanRK6DEVORUS1_",   // DEVORU & DEVORU
        "_Z3absRK6DEVORU",    // abs(DEVORU)
    };
    for (const char* name : hidden)
        EXPECT_EQ(dlsym(lib.h, name), nullptr) << name;
}

TEST(Library, SingletonsFirstCalledFromManyThreads)
{
    // Nothing in this process has asked for the constants yet (each test
    // runs in its own process): every thread's call may be the first.
    constexpr int kThreads = 8;
    struct Seen {
        const DEVORU* zero;
        const DEVORU2* zero2;
        const MATRIX* matrix;
        const SPIN* spin;
        const BASIS* basis;
    };
    std::vector<Seen> seen(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = {&getZeroDevoru(), &getZeroDevoru2(), &getZeroMatrix(), &getIdentitySpin(),
                       &getIdentityBasis()};
        });
    for (std::thread& t : threads)
        t.join();

    for (const Seen& s : seen) {
        EXPECT_EQ(s.zero, &getZeroDevoru());
        EXPECT_EQ(s.zero2, &getZeroDevoru2());
        EXPECT_EQ(s.matrix, &getZeroMatrix());
        EXPECT_EQ(s.spin, &getIdentitySpin());
        EXPECT_EQ(s.basis, &getIdentityBasis());
    }
    EXPECT_DEVORU_EQ(*seen[0].zero, 0, 0, 0);
    EXPECT_DEVORU2_EQ(*seen[0].zero2, 0, 0);
    expectMatrixEq(*seen[0].matrix, MATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_SPIN_NEAR(*seen[0].spin, 1, 0, 0, 0, 0);
    EXPECT_SPIN_NEAR(seen[0].basis->spin, 1, 0, 0, 0, 0);
    EXPECT_DEVORU_EQ(seen[0].basis->shift, 0, 0, 0);
    EXPECT_EQ(seen[0].basis->scale, 1);
    EXPECT_EQ(seen[0].basis->flags, 0);
}

}  // namespace
