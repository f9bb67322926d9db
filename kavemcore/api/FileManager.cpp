#include "api/FileManager.h"

#include "mainlib/Console.h"

namespace Kavem {

void FileManager::KavemCommandLine(const char* text)
{
    RunCommandLine(text, 0);
}

}  // namespace Kavem
