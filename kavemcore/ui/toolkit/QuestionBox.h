#pragma once
// Asks a question (Diamond/Question.h) in a message box titled "Kavem":
// its text and its buttons in order; the chosen button's code goes to the
// question's answer with (a, b). The question is not deleted and must
// outlive the box.
//
// Main thread only.

#include "KavemApi.h"

class MESSAGE_BOX;
class QUESTION;

// The box shown; null for a null question.
KAVEM_API MESSAGE_BOX* ShowQuestion(QUESTION* question, void* a, void* b);
