// Replays the fuzz targets of one program in the ordinary test run: for each
// target (tests <name>.FuzzReplay.*) the seeds from our own writers, every
// kept input of its regression folder, then a seeded mutation pass.
// VT_FUZZ_SECONDS=<n> turns the mutation pass into a timed fuzzing loop
// (used by `make fuzz` where clang's libFuzzer is missing). Each input runs
// under a time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What the time limit prints before it ends the process (set once).
char gOverrun[1024];
size_t gOverrunLength = 0;

extern "C" void InputRanTooLong(int) {
    (void)!::write(STDERR_FILENO, gOverrun, gOverrunLength);
    ::_exit(1);
}

// Seconds one input may take, as libFuzzer's -timeout of `make fuzz`;
// VT_FUZZ_INPUT_SECONDS=<n> changes it, 0 turns the limit off.
unsigned InputSeconds() {
    const char* text = std::getenv("VT_FUZZ_INPUT_SECONDS");
    return text ? static_cast<unsigned>(std::max(0, std::atoi(text))) : 10u;
}

// One target's replay.  The last input run is kept on disk, so a crash or
// an input that runs past the time limit leaves what caused it.
class FuzzReplay : public ::testing::Test {
public:
    explicit FuzzReplay(const VtFuzzTarget& target) : target_(target) {}

protected:
    void SetUp() override {
        // Once per target and process, as libFuzzer does.
        static std::vector<const VtFuzzTarget*> initialised;
        if (target_.initialize && std::find(initialised.begin(), initialised.end(), &target_) == initialised.end()) {
            int argc = 0;
            char** argv = nullptr;
            target_.initialize(&argc, &argv);
            initialised.push_back(&target_);
        }
        last_ = fs::temp_directory_path() /
                ("fuzz-" + std::string(target_.name) + "-last-" + std::to_string(::getpid()));
        seconds_ = InputSeconds();
        const int n = std::snprintf(gOverrun, sizeof gOverrun, "fuzz: an input of %s ran past %u s; it is kept in %s\n",
                                    target_.name, seconds_, last_.c_str());
        gOverrunLength = n > 0 ? std::min(static_cast<size_t>(n), sizeof gOverrun - 1) : 0;
        std::signal(SIGALRM, &InputRanTooLong);
    }

    void RunInput(const Bytes& input) const {
        {
            std::ofstream out(last_, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        }
        // Never null, as under libFuzzer.
        static const uint8_t kEmpty = 0;
        ::alarm(seconds_);
        target_.input(input.empty() ? &kEmpty : input.data(), input.size());
        ::alarm(0);
    }

    std::vector<Bytes> Seeds() const {
        // One folder per process: ctest runs a target's tests side by side.
        const fs::path dir =
            fs::temp_directory_path() / ("fuzz-seeds-" + std::string(target_.name) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        target_.writeSeeds(dir.string());
        std::vector<Bytes> seeds;
        for (const auto& file : FilesIn(dir)) seeds.push_back(ReadAll(file));
        fs::remove_all(dir);
        return seeds;
    }

    const VtFuzzTarget& target_;
    fs::path last_;
    unsigned seconds_ = 0;
};

Bytes Mutate(const Bytes& seed, std::mt19937_64& rng) {
    Bytes b = seed;
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    const int steps = 1 + int(rng() % 3);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 8) {
        case 0:  // flip a bit
            if (!b.empty()) b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1:  // an interesting byte
            if (!b.empty()) {
                static const uint8_t kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
                b[pick(b.size())] = kBytes[rng() % std::size(kBytes)];
            }
            break;
        case 2:  // an interesting 32-bit field (little-endian)
            if (b.size() >= 4) {
                static const uint32_t kWords[] = {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1000000u, 65535u, 65536u};
                const uint32_t w = kWords[rng() % std::size(kWords)];
                const size_t at = pick(b.size() - 3);
                for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(w >> (8 * i));
            }
            break;
        case 3:  // cut short
            b.resize(pick(b.size() + 1));
            break;
        case 4: {  // drop a block
            if (b.empty()) break;
            const size_t at = pick(b.size());
            const size_t n = 1 + pick(std::min<size_t>(64, b.size() - at));
            b.erase(b.begin() + long(at), b.begin() + long(std::min(b.size(), at + n)));
            break;
        }
        case 5: {  // repeat a block
            if (b.empty() || b.size() > (1u << 22)) break;
            const size_t at = pick(b.size());
            const size_t n = 1 + pick(std::min<size_t>(64, b.size() - at));
            Bytes block(b.begin() + long(at), b.begin() + long(at + n));
            b.insert(b.begin() + long(pick(b.size() + 1)), block.begin(), block.end());
            break;
        }
        case 6: {  // insert random bytes
            const size_t n = 1 + pick(16);
            Bytes block(n);
            for (auto& c : block) c = uint8_t(rng());
            b.insert(b.begin() + long(pick(b.size() + 1)), block.begin(), block.end());
            break;
        }
        default:  // a random byte
            if (!b.empty()) b[pick(b.size())] = uint8_t(rng());
            break;
        }
    }
    return b;
}

class SeedsAndKeptInputs : public FuzzReplay {
public:
    using FuzzReplay::FuzzReplay;
    void TestBody() override {
        const auto seeds = Seeds();
        ASSERT_FALSE(seeds.empty()) << "the target writes no seed";
        for (const auto& seed : seeds) RunInput(seed);
        RunInput({});
        for (const auto& file : FilesIn(target_.regressions)) {
            SCOPED_TRACE(file.string());
            RunInput(ReadAll(file));
        }
    }
};

class SeededMutations : public FuzzReplay {
public:
    using FuzzReplay::FuzzReplay;
    void TestBody() override;
};

void SeededMutations::TestBody() {
    const auto seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    std::mt19937_64 rng(0x5eed0000u + std::string(target_.name).size());
    const char* budget = std::getenv("VT_FUZZ_SECONDS");
    if (budget && std::atoi(budget) > 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(budget));
        std::vector<Bytes> pool = seeds;
        while (std::chrono::steady_clock::now() < end) {
            Bytes m = Mutate(pool[rng() % pool.size()], rng);
            RunInput(m);
            if (pool.size() < 4096 && rng() % 16 == 0) pool.push_back(std::move(m));
        }
        return;
    }
    const int perSeed = std::max(8, 256 / int(seeds.size()));
    for (const auto& seed : seeds)
        for (int i = 0; i < perSeed; ++i) RunInput(Mutate(seed, rng));
}

// Every target's tests, suite "<name>.FuzzReplay", so CTest names them
// <name>.FuzzReplay.<test> as when each target was a program of its own.
template <typename Test>
void RegisterReplay(const VtFuzzTarget& target, const char* test) {
    const std::string suite = std::string(target.name) + ".FuzzReplay";
    ::testing::RegisterTest(suite.c_str(), test, nullptr, nullptr, __FILE__, __LINE__,
                            [&target]() -> FuzzReplay* { return new Test(target); });
}

const bool kFuzzReplayRegistered = [] {
    for (size_t i = 0; i < kVtFuzzTargetCount; ++i) {
        RegisterReplay<SeedsAndKeptInputs>(kVtFuzzTargets[i], "SeedsAndKeptInputs");
        RegisterReplay<SeededMutations>(kVtFuzzTargets[i], "SeededMutations");
    }
    return true;
}();

}  // namespace
