#pragma once
// What the game asks of the synthesiser, passed from the game's thread to
// the one that mixes through a fixed ring: one writer, one reader, no lock
// and no allocation on either side. A full ring drops the newest request
// (the game's next frame sends the engine and suspension afresh).

#include <array>
#include <atomic>
#include <cstddef>

#include "sound/synthesiser.h"

enum class sound_request { start_engine, engine, stop_engine, suspension, event, stop_all };

struct sound_command {
    sound_request request = sound_request::stop_all;
    int player = 0;  // or the event's type
    double value = 0.0;
    bool throttle = false;
};

void apply_command(synthesiser& synth, const sound_command& command);

constexpr std::size_t SOUND_QUEUE_SIZE = 1024;

class sound_command_queue {
  public:
    // The game's side. False when the ring is full.
    bool push(const sound_command& command) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % SOUND_QUEUE_SIZE;
        if (next == head_.load(std::memory_order_acquire)) {
            return false;
        }
        ring_[tail] = command;
        tail_.store(next, std::memory_order_release);
        return true;
    }

    // The mixer's side: hands every waiting command to the synthesiser.
    void apply_all(synthesiser& synth) {
        std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        while (head != tail) {
            apply_command(synth, ring_[head]);
            head = (head + 1) % SOUND_QUEUE_SIZE;
        }
        head_.store(head, std::memory_order_release);
    }

  private:
    std::array<sound_command, SOUND_QUEUE_SIZE> ring_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};
