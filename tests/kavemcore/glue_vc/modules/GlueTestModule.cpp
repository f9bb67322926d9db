// A small outside module for the loader tests.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int GlueTestEntry()
{
    return 42;
}

EXPORT int GlueTestAdd(int a, int b)
{
    return a + b;
}
