// Speaker tones: recorded in offscreen mode, played on the audio device that
// the program chose (sound.cpp), else silent but timed. No SDL here, so that
// the command-line tools beep without the audio library.
#include "platform/sound.h"

#include <cstddef>
#include <vector>

#include "platform/system.h"

static bool (*ToneDevice)(int32_t freq, int32_t msec) = nullptr;
static std::vector<Tone> RecordedTones;

void SetToneDevice(bool (*play)(int32_t freq, int32_t msec))
{
    ToneDevice = play;
}

void PlayTone(int32_t freq, int32_t msec)
{
    if (OffscreenMode()) {
        RecordedTones.push_back(Tone{freq, msec});
        return;
    }
    if (msec <= 0)
        return;
    if (freq <= 0 || ToneDevice == nullptr || !ToneDevice(freq, msec))
        SleepMs(msec);
}

int32_t RecordedToneCount()
{
    return static_cast<int32_t>(RecordedTones.size());
}

Tone RecordedTone(int32_t index)
{
    return RecordedTones.at(static_cast<size_t>(index));
}

void ClearRecordedTones()
{
    RecordedTones.clear();
}
