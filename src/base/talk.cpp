// The talk of the level model and the object operations before a program sets
// its own: silent, answering every question yes.
#include "talk.h"

static void NoStep(SaveStep, const char*) {}
static void NoMeter(SaveStep, float) {}
static void NoCounts(int, float) {}
static Bool AnswerYes(int16_t, const char*, const char*)
{
    return 1;
}
static void NoNotice(const char*, const char*) {}
static void NoLine(const char*) {}

UserTalk Talk = {NoStep, NoMeter, NoCounts, AnswerYes, NoNotice, NoLine, NoLine};
