/*
 * Keeps the one line system of the process and converts it from and to ini text. The console
 * command finds the file, LoadLineSystem reads it into a fresh object through parse, and that
 * object replaces the held one only when all of it was understood. GetLineSystem and
 * GetLineSystemLaser hand out plain pointers into the held object, so these end with the next
 * successful load or with UnloadLineSystem. No lock guards any of this.
 */
#include "Device/LineSystem.h"

#include "Device/StationBasis.h"
#include "mainlib/Console.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/TextFiles.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

struct LineSystemKey {
    int id;
    const char* key;
};

// [Line] keys by id; 0x30001 is the integer flag, the rest are reals.
constexpr LineSystemKey kLineSystemKeys[] = {
    {LINE_USE_RXHXHZ, "UseRxHxHz"}, {0x30002, "MainLength"},  {0x30003, "LengthHX"},   {0x30004, "LengthHZ"},
    {0x30005, "Center"},            {0x30006, "CriticalHX"},  {0x30007, "CriticalHZ"}, {0x30008, "DistX"},
    {0x30009, "DistZ"},             {0x3000A, "MinSpeedRx"},  {0x3000B, "MaxSpeedRx"}, {0x3000C, "MinSpeedHx"},
    {0x3000D, "MaxSpeedHx"},        {0x3000E, "MinSpeedHz"},  {0x3000F, "MaxSpeedHz"},
};
constexpr const char* kLineSystemSection = "Line";
constexpr const char* kLineSystemLaserSection = "Laser";
constexpr const char* kLineSystemFrameKey = "WorkingFrame";

// Relies on the real ids running without a gap from 0x30002 to 0x3000F; the integer flag 0x30001
// lies just below.
bool LineSystemRealId(int id) { return id >= LINE_MAIN_LENGTH && id <= LINE_HZ_MAX_SPEED; }

// Blank-separated numbers in the C locale, each finite; false for anything else.
template <class T>
bool LineSystemNumbers(const std::string& text, T* out, int count)
{
    // std::from_chars skips no blanks and takes no leading plus sign, so both are passed over by
    // hand. It ignores the locale, so the decimal sign is a point on any system.
    const char* at = text.data();
    const char* end = at + text.size();
    for (int i = 0; i < count; ++i) {
        while (at < end && (*at == ' ' || *at == '\t'))
            ++at;
        if (at < end && *at == '+')
            ++at;
        const auto [next, ec] = std::from_chars(at, end, out[i]);
        if (ec != std::errc() || next == at)
            return false;
        // std::from_chars reads "inf" and "nan" as numbers; they are refused here.
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(out[i]))
                return false;
        at = next;
    }
    while (at < end && (*at == ' ' || *at == '\t'))
        ++at;
    // Anything left over fails the whole text: "12 mm" is no number, nor is "1.5" for an integer.
    return at == end;
}

std::string LineSystemNumber(double v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// The opening quote is the end of what and the closing one is added here, as in: Center= is no
// number: "abc".
void LineSystemWhy(std::string* error, const char* key, const char* what, const std::string& value)
{
    if (!error)
        return;
    error->assign(key);
    error->append(what);
    error->append(value);
    error->push_back('"');
}

// The holder is never destroyed, so it can still be used while the process exits.
std::unique_ptr<LINE_SYSTEM>& LineSystemHeld()
{
    static auto* held = new std::unique_ptr<LINE_SYSTEM>;
    return *held;
}

}  // namespace

bool LINE_SYSTEM_LASER::workingFrame(BASIS& out) const
{
    if (!hasFrame)
        return false;
    MakeExportBasis(out, frame);
    return true;
}

// The flag hasUseRxHxHz_ and the presence in reals_ keep an absent value apart from a stored 0. On
// failure the buffer is not written.
int LINE_SYSTEM::getValue(int id, int type, void* buffer) const
{
    if (!buffer)
        return 1;
    if (id == LINE_USE_RXHXHZ) {
        if (type != LINE_VALUE_INTEGER || !hasUseRxHxHz_)
            return 1;
        *static_cast<int*>(buffer) = useRxHxHz_;
        return 0;
    }
    const auto found = reals_.find(id);
    if (type != LINE_VALUE_REAL || found == reals_.end())
        return 1;
    *static_cast<double*>(buffer) = found->second;
    return 0;
}

int LINE_SYSTEM::setValue(int id, int type, const void* buffer)
{
    if (!buffer)
        return 1;
    if (id == LINE_USE_RXHXHZ && type == LINE_VALUE_INTEGER) {
        useRxHxHz_ = *static_cast<const int*>(buffer);
        hasUseRxHxHz_ = true;
        return 0;
    }
    // The integer flag offered as a real ends here too, since its id is not in the real range.
    if (!LineSystemRealId(id) || type != LINE_VALUE_REAL)
        return 1;
    const double v = *static_cast<const double*>(buffer);
    // Like parse, this keeps infinities and NaN out, so that text() writes only numbers that parse
    // accepts.
    if (!std::isfinite(v))
        return 1;
    reals_[id] = v;
    return 0;
}

bool LINE_SYSTEM::parse(const std::string& text, std::string* error)
{
    platform::IniFile ini;
    ini.parse(text);
    // Filled apart from this object, so an error halfway changes nothing. On success the whole
    // object is replaced: a key missing from the text ends up absent and does not keep its former
    // value.
    LINE_SYSTEM read;
    for (const LineSystemKey& k : kLineSystemKeys) {
        const auto value = ini.get(kLineSystemSection, k.key);
        if (!value)
            continue;
        bool ok;
        if (k.id == LINE_USE_RXHXHZ) {
            ok = LineSystemNumbers(*value, &read.useRxHxHz_, 1);
            read.hasUseRxHxHz_ = ok;
        } else {
            double v = 0;
            ok = LineSystemNumbers(*value, &v, 1);
            if (ok)
                read.reals_[k.id] = v;
        }
        if (!ok) {
            LineSystemWhy(error, k.key, "= is no number: \"", *value);
            return false;
        }
    }
    // The section alone makes a laser part; without the WorkingFrame key hasFrame stays false.
    if (ini.hasSection(kLineSystemLaserSection)) {
        read.hasLaser_ = true;
        if (const auto frame = ini.get(kLineSystemLaserSection, kLineSystemFrameKey)) {
            if (!LineSystemNumbers(*frame, read.laser_.frame, 6)) {
                LineSystemWhy(error, kLineSystemFrameKey, "= needs six numbers: \"", *frame);
                return false;
            }
            read.laser_.hasFrame = true;
        }
    }
    *this = read;
    return true;
}

// Absent values are left out, and the [Laser] line is written even without a frame, so parse
// restores the same state from this text.
std::string LINE_SYSTEM::text() const
{
    std::string out;
    auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += "= ";
        out += value;
        out += '\n';
    };
    out += '[';
    out += kLineSystemSection;
    out += "]\n";
    for (const LineSystemKey& k : kLineSystemKeys) {
        if (k.id == LINE_USE_RXHXHZ) {
            if (hasUseRxHxHz_)
                line(k.key, std::to_string(useRxHxHz_));
        } else if (const auto found = reals_.find(k.id); found != reals_.end()) {
            line(k.key, LineSystemNumber(found->second));
        }
    }
    if (hasLaser_) {
        out += '[';
        out += kLineSystemLaserSection;
        out += "]\n";
        if (laser_.hasFrame) {
            std::string values;
            for (double v : laser_.frame) {
                // Puts a blank before each number but the first, the form LineSystemNumbers splits
                // again.
                if (!values.empty())
                    values += ' ';
                values += LineSystemNumber(v);
            }
            line(kLineSystemFrameKey, values);
        }
    }
    return out;
}

bool LoadLineSystem(const char* file)
{
    // Far above any line file.
    constexpr uintmax_t kMostLineFileBytes = uintmax_t(1) << 20;
    std::string text;
    if (!file || !ReadCommandTextFile("loadLineSystem", file, kMostLineFileBytes, &text))
        return false;
    auto read = std::make_unique<LINE_SYSTEM>();
    std::string why;
    if (!read->parse(text, &why)) {
        error_printf("loadLineSystem: %s: %s\n", file, why.c_str());
        return false;
    }
    // Destroys the former line system, and with it the object behind pointers fetched earlier.
    LineSystemHeld() = std::move(read);
    return true;
}

// Answers 0 even when loading failed; the failure shows only in the printed message.
int LoadLineSystemCommand(int argc, char** argv)
{
    if (argc > 1) {
        LoadLineSystem(argv[1]);
        return 0;
    }
    // The bundled file: the data folder first, then beside the program.
    const auto found = platform::findDataFile(platform::toNativePath(LINE_SYSTEM_FILE));
    // If neither place has the file, the load is still tried under its stored name.
    LoadLineSystem(found ? found->c_str() : LINE_SYSTEM_FILE);
    return 0;
}

LINE_SYSTEM* GetLineSystem() { return LineSystemHeld().get(); }

LINE_SYSTEM_LASER* GetLineSystemLaser()
{
    LINE_SYSTEM* system = GetLineSystem();
    return system ? system->laser() : nullptr;
}

BASIS LineSystemWorkingFrame()
{
    BASIS frame;
    // workingFrame leaves frame untouched when the file gave none, so a missing system, laser or
    // frame all lead to the default basis.
    if (LINE_SYSTEM_LASER* laser = GetLineSystemLaser())
        laser->workingFrame(frame);
    return frame;
}

void UnloadLineSystem() { LineSystemHeld().reset(); }

namespace {

CommandBinding gLineSystemBindings[] = {
    {"loadLineSystem", &LoadLineSystemCommand},
};

}  // namespace
