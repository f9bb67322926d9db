// A small module that the loader tests open.
extern "C" __attribute__((visibility("default"))) int TestEntry(int x) { return x * 2 + 1; }
