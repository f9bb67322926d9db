/*
 * Turns the text of a facet file into tiers of angle, distance and gear positions. Loading goes
 * from file to string to a parse on a copy, which replaces the object only on success. The parse
 * goes line by line and carries the current tier and tooth count from one line to the next, so
 * record order matters.
 */
#include "Geometry/formats/AscFacets.h"

#include "Geometry/formats/AscRecords.h"
#include "glue_vc/Files.h"

#include <algorithm>
#include <string>

namespace {

// A facet file is a few kilobytes; anything far larger is not one.
constexpr size_t kMostFileBytes = size_t(16) << 20;
constexpr int kMostTeeth = 999999;

// A token read whole or in part as a float; false when none stands there.
bool TokenFloat(std::string_view token, double& out)
{
    // Only a leading number is needed, so "12x" reads as 12; the value is rounded to float before
    // it is widened.
    float value = 0;
    if (AscScanFloat(token, value) == 0)
        return false;
    out = value;
    return true;
}

}  // namespace

// 45 gives 45 degrees and -45 gives -45, while both 90 and -90 give 0, all then turned to radians.
double AscAngleToElevation(double degrees)
{
    return (degrees >= 0 ? 90 - degrees : -(degrees + 90)) * 0.017453292519943295;
}

const ASC_TIER* ASC_FACETS::tier(int i) const
{
    return i >= 0 && i < tierCount() ? &tiers_[static_cast<size_t>(i)] : nullptr;
}

bool ASC_FACETS::load(const char* path)
{
    std::string text;
    if (!ReadFileContents(path, kMostFileBytes, text))
        return false;
    return loadText(text);
}

bool ASC_FACETS::loadText(std::string_view text)
{
    // Read into a copy: the facets change only when the whole file reads.
    ASC_FACETS next = *this;
    if (!next.parse(text))
        return false;
    *this = std::move(next);
    return true;
}

bool ASC_FACETS::parse(std::string_view text)
{
    clear();
    g_ = 0;
    // A bad number only clears this flag and reading goes on; loadText then drops the copy.
    bool ok = true;
    for (std::string_view line : AscLines(text)) {
        const std::vector<std::string_view> tokens = AscTokens(line);
        if (!tokens.empty() && tokens[0] == "g") {
            int teeth = 0;
            if (tokens.size() < 2 || AscScanInt(tokens[1], teeth) == 0)
                continue;
            // A count out of range leaves the earlier one in force.
            if (teeth >= 1 && teeth <= kMostTeeth)
                teeth_ = teeth;
            double g = 0;
            if (tokens.size() > 2 && AscScanDouble(tokens[2], g) != 0)
                g_ = g;
            continue;
        }
        // A line that starts with a space continues the last tier.
        if (line.empty() || (line[0] != 'a' && line[0] != ' '))
            continue;
        for (size_t t = 0; t < tokens.size(); ++t) {
            const std::string_view token = tokens[t];
            if (token == "a") {
                // The tier exists before its numbers are read, so a line ending here leaves zeros
                // without failing.
                tiers_.emplace_back();
                ASC_TIER& tier = tiers_.back();
                if (++t == tokens.size())
                    break;
                double angle = 0;
                if (!TokenFloat(tokens[t], angle)) {
                    ok = false;
                    angle = 0;
                }
                // The spelling is compared, not the value: "90.0" does not match.
                const bool girdle = tokens[t] == "-90.00" || tokens[t] == "90.00";
                tier.angle = std::clamp(angle, -180.0, 180.0);
                if (++t == tokens.size())
                    break;
                double distance = 0;
                if (!TokenFloat(tokens[t], distance))
                    ok = false;
                tier.distance = std::clamp(distance, -1000.0, 1000.0);
                if (girdle)
                    girdle_ = 2 * tier.distance;
            } else if (token == "n") {
                // Skips the token after "n", which need not be a number.
                ++t;
            } else if (token == "G") {
                break;
            } else {
                double position = 0;
                if (!TokenFloat(token, position)) {
                    ok = false;
                    continue;
                }
                // With 64 teeth, 70 becomes 64. The inner max keeps the upper bound from falling
                // below 0, which std::clamp does not allow.
                position = std::clamp(position, 0.0, static_cast<double>(std::max(teeth_, 0)));
                if (!tiers_.empty())
                    tiers_.back().positions.push_back(position);
            }
        }
    }
    return ok;
}
