#include "CommandLine.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

struct Arguments {
    std::mutex mutex;
    bool read = false;
    bool overridden = false;
    std::vector<std::string> list;
};

Arguments& Args()
{
    static Arguments* args = new Arguments;
    return *args;
}

std::vector<std::string> ReadProcessArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> list;
    size_t pos = 0;
    bool first = true;
    while (pos < all.size()) {
        size_t end = all.find('\0', pos);
        if (end == std::string::npos)
            end = all.size();
        if (!first)
            list.push_back(all.substr(pos, end - pos));
        first = false;
        pos = end + 1;
    }
    return list;
}

}  // namespace

bool HasSwitch(const char* name)
{
    Arguments& a = Args();
    std::lock_guard<std::mutex> hold(a.mutex);
    if (!a.read && !a.overridden) {
        a.list = ReadProcessArguments();
        a.read = true;
    }
    for (const std::string& s : a.list)
        if (s == name)
            return true;
    return false;
}

void SetArgumentsForTest(std::vector<std::string> arguments)
{
    Arguments& a = Args();
    std::lock_guard<std::mutex> hold(a.mutex);
    a.overridden = !arguments.empty();
    a.read = false;
    a.list = std::move(arguments);
}
