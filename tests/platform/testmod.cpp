// A small module that the loader tests open.
extern "C" __attribute__((visibility("default"))) int TestEntry(int x) { return x * 2 + 1; }

// Thread storage the loader gives each thread on its first use (a block of
// 40 bytes, allocated with malloc).
static thread_local char testmodThreadBlock[40];
extern "C" __attribute__((visibility("default"))) void* TestThreadBlock() { return testmodThreadBlock; }
