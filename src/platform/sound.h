// Speaker tones: a square wave through the audio device, blocking until done.
#pragma once
#include <cstdint>

// Plays `freq` Hz for `msec` ms. Without an audio device the time still passes;
// in offscreen mode the tone is only recorded.
void PlayTone(int32_t freq, int32_t msec);

// Closes the audio device so that another program may have it; the next tone
// opens it again.
void ReleaseSoundDevice();

struct Tone {
    int32_t freq;
    int32_t msec;
};
// Tones recorded in offscreen mode, oldest first.
int32_t RecordedToneCount();
Tone RecordedTone(int32_t index);
void ClearRecordedTones();
