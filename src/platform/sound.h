// Speaker tones: a square wave through the audio device, blocking until done.
#pragma once
#include <cstdint>

// Plays `freq` Hz for `msec` ms. Without an audio device the time still passes;
// in offscreen mode the tone is only recorded (tones.cpp).
void PlayTone(int32_t freq, int32_t msec);
// The device that plays the tones: false when it has none to play on.
void SetToneDevice(bool (*play)(int32_t freq, int32_t msec));
// Tones go to the SDL audio device from now on (sound.cpp); without this a
// program's tones are silent but timed.
void UseAudioDevice();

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
