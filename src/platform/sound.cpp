// Speaker tones on an SDL audio device: a square wave queued on the device,
// blocking until it has played. PlayTone and the offscreen record are in tones.cpp.
#include "platform/sound.h"

#include <SDL.h>

#include <vector>

#include "platform/system.h"

static constexpr int32_t SampleRate = 22050;
static constexpr int16_t Amplitude = 4000;  // about an eighth of full scale

enum AudioState { AUDIO_UNTRIED, AUDIO_READY, AUDIO_MISSING };

static AudioState Audio = AUDIO_UNTRIED;
static SDL_AudioDeviceID AudioDevice = 0;

// Opens the audio device on first use; false when there is none.
static bool AudioAvailable()
{
    if (Audio != AUDIO_UNTRIED)
        return Audio == AUDIO_READY;
    Audio = AUDIO_MISSING;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (AudioDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Audio = AUDIO_READY;
    return true;
}

// `msec` ms of a square wave of `freq` Hz, signed 16-bit mono samples.
static std::vector<int16_t> SquareWave(int32_t freq, int32_t msec)
{
    std::vector<int16_t> samples(static_cast<size_t>(int64_t{SampleRate} * msec / 1000));
    const int64_t halfPeriods = int64_t{2} * freq;  // half periods per second
    for (size_t i = 0; i < samples.size(); i++) {
        const bool high = (static_cast<int64_t>(i) * halfPeriods / SampleRate) % 2 == 0;
        samples[i] = high ? Amplitude : static_cast<int16_t>(-Amplitude);
    }
    return samples;
}

static void PlayOnDevice(int32_t freq, int32_t msec)
{
    const std::vector<int16_t> samples = SquareWave(freq, msec);
    SDL_ClearQueuedAudio(AudioDevice);
    if (SDL_QueueAudio(AudioDevice, samples.data(),
                       static_cast<Uint32>(samples.size() * sizeof(int16_t))) != 0) {
        SleepMs(msec);
        return;
    }
    SDL_PauseAudioDevice(AudioDevice, 0);
    while (SDL_GetQueuedAudioSize(AudioDevice) > 0)
        SleepMs(2);
    // Let the device's own buffer of 512 samples drain too.
    SleepMs(512 * 1000 / SampleRate);
    SDL_PauseAudioDevice(AudioDevice, 1);
}

// False when there is no device; the tone is then only timed.
static bool PlayOnAudioDevice(int32_t freq, int32_t msec)
{
    if (!AudioAvailable())
        return false;
    PlayOnDevice(freq, msec);
    return true;
}

void UseAudioDevice()
{
    SetToneDevice(PlayOnAudioDevice);
}

void ReleaseSoundDevice()
{
    if (Audio == AUDIO_READY) {
        SDL_CloseAudioDevice(AudioDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        AudioDevice = 0;
    }
    Audio = AUDIO_UNTRIED;
}
