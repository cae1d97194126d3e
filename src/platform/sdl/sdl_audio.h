#pragma once
// An SDL audio device that pulls stereo 16-bit sound from an audio source
// in its callback. SDL_AUDIODRIVER chooses the driver as SDL has it.

#include <SDL.h>

#include "platform/backend.h"

class sdl_audio_device {
  public:
    ~sdl_audio_device() { close(); }

    // False, quietly, when there is no device to be had.
    bool open(const audio_format& wanted, audio_source* source, audio_format* obtained);
    // Stops the sound at once; the source is not called after it returns.
    void close();

  private:
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    audio_source* source_ = nullptr;
    bool subsystem_started_ = false;
};
