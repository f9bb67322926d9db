// An outside module whose entries fault, for the signal guard tests.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int FaultNull(int* pointer)
{
    return *static_cast<volatile int*>(pointer);
}

EXPORT int FaultDivide(int a, int b)
{
    return a / b;
}

EXPORT void FaultIllegal()
{
    __builtin_trap();
}

// Recurses until the stack runs out.
EXPORT int FaultRecurse(int depth)
{
    volatile char block[256];
    block[0] = static_cast<char>(depth);
    if (depth < 0) {
        return 0;
    }
    return FaultRecurse(depth + 1) + block[0];
}
