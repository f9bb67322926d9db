/*
 * Turns caught engine errors into printed text and supplies messages in the current language. Two
 * constant tables with the same numbering hold the English and Russian texts, and one atomic
 * pointer says which is in use; SetLanguage moves that pointer, and later lookups follow it.
 * ReportException sorts an error by its code and hands the detail block to the matching reporter,
 * which must read it as the structure belonging to that code. Some reporters compute a table entry
 * from a code or fault number, so the order of the entries is part of the logic.
 */
#include "mainlib/EngineError.h"

#include "mainlib/Console.h"

#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"

#include <atomic>

namespace {

// Both tables must fill all 48 entries: an initializer that is too short still compiles and leaves
// null pointers at the end.
constexpr int kMessageCount = 48;
typedef const char* MessageTable[kMessageCount];

// Entry numbers are shared with kRussian, and so are the arguments: a format in one table must
// take the same types in the same order as its counterpart, or a leading part of them, as entry 7
// does here.
const MessageTable kEnglish = {
    /* 0 */ "",
    "Invalid operand",
    "Denormal",
    "Divide by zero",
    "Overflow",
    "Underflow",
    "Inexact",
    "Coprocessor error: %s\n",
    "", "", "", "", "", "", "", "",
    /* 16 */ "Message",
    "OK",
    "Cancel",
    "Warning !\nDo you want to overwrite current PROJECT ?",
    "Warning !\nFile %s already exist.\nCreated %s.\nFile size %i byte%s.\nDo you want to owerwrite ?",
    "Warning !\nFile %s created %s.\nFile size %i byte%s.\nDo you realy want to delete ?",
    "", "",
    /* 24 */ "Divide by zero",
    "Debug fault or trap",
    "0x02", "0x03", "0x04", "0x05", "0x06", "0x07",
    /* 32 */ "Double fault",
    "0x09", "0x0A",
    "Segment fault",
    "Stack fault",
    "General protection fault",
    "Page fault",
    "Reserved",
    /* 40 */ "", "", "", "", "", "", "", "",
};

const MessageTable kRussian = {
    /* 0 */ "",
    "Invalid operand",
    "Денормализация",
    "Деление на ноль",
    "Переполнение",
    "Underflow",
    "Inexact",
    "Ошибка сопроцессора: %s\nCW = %04X SW = %04X\nTAGS = %04X CODE = %04X\nINSTR %04X:%08X\nDATA %04X:%08X\n",
    "", "", "", "", "", "", "", "",
    /* 16 */ "Системное сообщение",
    "OK",
    "Отмена",
    "Внимание !\nВы действительно хотите загрузить проект, потеряв изменения в текущем ?",
    "Внимание !\nФайл %s уже существует.\nДата создания %s.\nРазмер %i байт%s.\nХотите перезаписать ?",
    "Вимание !\nФайл %s создан %s.\nРазмер файла %i байт%s.\nВы действительно хотете его удалить ?",
    "", "",
    /* 24 */ "Целочисленное деление на ноль",
    "Обращение по нулевому указателю",
    "0x02", "0x03", "0x04", "0x05", "0x06", "0x07",
    /* 32 */ "Double fault",
    "0x09", "0x0A",
    "Segment fault",
    "Stack fault",
    "Общее нарушение защиты",
    "Page fault",
    "Зарезервировано",
    /* 40 */ "", "", "", "", "", "", "", "",
};

// The current language; starts English, changed only by SetLanguage.
std::atomic<const MessageTable*> gMessages{&kEnglish};

// Does no range check; callers inside this code must pass 0 to 47. Relaxed order is enough because
// the tables are constant and only the pointer changes.
const char* Message(int entry)
{
    return (*gMessages.load(std::memory_order_relaxed))[entry];
}

}  // namespace

// The checked way in for outside callers: -1 and 48 both give "". The text is static, so a pointer
// obtained earlier stays valid after a language change but keeps the old language.
const char* LanguageText(int entry)
{
    return entry >= 0 && entry < kMessageCount ? Message(entry) : "";
}

namespace {

// The value the memory-wipe check leaves in EAX.
constexpr uint32_t kWipeMarker = 0xF0ABCDEF;

void ReportFloatingPoint(uint32_t code, const void* details)
{
    static const FLOATING_POINT_STATE kNone{};
    const FLOATING_POINT_STATE& s = details ? *static_cast<const FLOATING_POINT_STATE*>(details) : kNone;
    // The distance of the code from ERROR_CLASS_ENGINE is the table entry with the error's name,
    // so codes and tables must keep step. The argument order follows the Russian format, which
    // uses all nine; the English one reads just the first. The selector's upper half is shown as
    // CODE, its lower half as the instruction's segment.
    GetPrintFunction()(Message(7), Message(static_cast<int>(code - ERROR_CLASS_ENGINE)), s.controlWord & 0xFFFF,
                       s.statusWord & 0xFFFF, s.tagWord & 0xFFFF, s.errorSelector >> 16, s.errorSelector & 0xFFFF,
                       s.errorOffset, s.dataSelector & 0xFFFF, s.dataOffset);
}

void ReportProcessorFault(const void* details)
{
    static const PROCESSOR_STATE kNone{};
    const PROCESSOR_STATE& s = details ? *static_cast<const PROCESSOR_STATE*>(details) : kNone;
    PRINT_FUNCTION print = GetPrintFunction();
    // Faults 0 to 15 map to entries 24 to 39; fault 14 reads entry 38, "Page fault". From 16 on
    // the entries are empty, so the number is printed instead. A null detail block reads as fault
    // 0.
    if (s.faultNumber <= 15)
        print("%s", Message(24 + static_cast<int>(s.faultNumber)));
    else
        print("Exception 0x%x", s.faultNumber);
    if (s.eax == kWipeMarker)
        print(". Memory wipe control (value 0x%08X)", s.eax);
    print(".\n");
}

// Other error values, like a null detail block, print nothing, yet ReportException still answers 1
// for them.
void ReportLibraryLoad(const void* details)
{
    if (!details)
        return;
    const auto& f = *static_cast<const LIBRARY_LOAD_FAILURE*>(details);
    const char* name = f.library ? f.library : "";
    if (f.error == 126)
        error_printf("A required library or one of its components failed to load: <%s>\n", name);
    else if (f.error == 127)
        error_printf("A DLL is damaged or should be replaced by a newer version: <%s>\n", name);
}

}  // namespace

int ReportException(const _ErrorState& error)
{
    const uint32_t code = error.code;
    // The floating-point codes are taken as one inclusive range before the switch, as they share a
    // reporter that needs the code itself.
    if (code >= ERROR_FP_INVALID && code <= ERROR_FP_INEXACT) {
        ReportFloatingPoint(code, error.details);
        return 1;
    }
    switch (code) {
    case ERROR_PROCESSOR_FAULT:
        ReportProcessorFault(error.details);
        return 1;
    case ERROR_OPERATOR_FREE:
        GetPrintFunction()("Unspecified operator free.\n");
        return 1;
    case ERROR_LIBRARY_LOAD:
        ReportLibraryLoad(error.details);
        return 1;
    default:
        return 0;
    }
}

int SetLanguage(int argc, char** argv)
{
    if (argc < 2 || !argv || !argv[1])
        return 0;
    const bool english = StrCompareNoCase(argv[1], "English") == 0;
    // Any other name takes the other table; one that names no table is told.
    if (!english && StrCompareNoCase(argv[1], "Russian") != 0)
        error_printf("SetLanguage: there are no %s messages; the Russian ones are used.\n", argv[1]);
    // Reached for unknown names as well: "French" prints the error line and then selects the
    // Russian table.
    gMessages.store(english ? &kEnglish : &kRussian, std::memory_order_relaxed);
    return 0;
}

namespace {

CommandBinding gEngineErrorBindings[] = {
    {"SetLanguage", &SetLanguage},
};

}  // namespace
