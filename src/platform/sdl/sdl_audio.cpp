#include "platform/sdl/sdl_audio.h"

#include <cstdint>

namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_FRAME = CHANNELS * static_cast<int>(sizeof(std::int16_t));

}  // namespace

bool sdl_audio_device::open(const audio_format& wanted, audio_source* source,
                            audio_format* obtained) {
    close();
    if (!source) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    subsystem_started_ = true;
    SDL_AudioSpec want{};
    want.freq = wanted.rate;
    want.format = AUDIO_S16SYS;
    want.channels = CHANNELS;
    want.samples = static_cast<Uint16>(wanted.buffer_frames);
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the device takes, so the
    // synthesiser runs at the rate it was made for.
    source_ = source;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        source_ = nullptr;
        close();
        return false;
    }
    if (obtained) {
        obtained->rate = have.freq;
        obtained->buffer_frames = have.samples;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void sdl_audio_device::close() {
    if (device_ != 0) {
        // Waits for a callback under way, so the source is free after it.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    source_ = nullptr;
    if (subsystem_started_) {
        subsystem_started_ = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void sdl_audio_device::callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<sdl_audio_device*>(self);
    device->source_->mix(reinterpret_cast<std::int16_t*>(stream), bytes / BYTES_PER_FRAME);
}
