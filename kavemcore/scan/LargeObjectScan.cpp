#include "scan/LargeObjectScan.h"

#include "Diamond/Question.h"

namespace {

QUESTION* g_largeObjectQuestion = nullptr;

}  // namespace

void SetLargeObjectQuestion(QUESTION* question)
{
    g_largeObjectQuestion = question;
}

QUESTION* PendingLargeObjectQuestion()
{
    return g_largeObjectQuestion && g_largeObjectQuestion->isPending() ? g_largeObjectQuestion : nullptr;
}
