/*
 * Packs a bike's state into a coarse key and finds the cell stored under that key by linear
 * probing. key_of does the packing. Lookup and insertion start from the same home slot and step
 * the same way, and the table doubles before it would become more than half full.
 */
#include "situation_index.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

cell_key key_of(const replica_state& s) {
    const bike& m = s.bike;
    const auto bucket = [](double v, double size) {
        // The offset gives negative coordinates buckets of their own: -1.0 in steps of 0.8 floors
        // to -2 and becomes 4094. Beyond about 3276 either way the 13 bits wrap round.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / size)) + 4096) &
               0x1FFF;
    };
    double angle = std::fmod(m.chassis.angle, 2 * PI);
    if (angle < 0) {
        angle += 2 * PI;
    }
    // A tiny negative angle can round to a full turn above and give 8, which the mask brings back
    // to 0.
    const std::uint64_t turn = static_cast<std::uint64_t>(angle / (2 * PI) * 8) & 7;
    const double speed =
        std::sqrt(m.chassis.vel.x * m.chassis.vel.x + m.chassis.vel.y * m.chassis.vel.y);
    const std::uint64_t pace = speed < 4 ? 0 : speed < 12 ? 1 : speed < 25 ? 2 : speed < 40 ? 3 : 4;
    // Going right or left: at the foot of a slope, riding down it fast and
    // riding up it fast are different situations (the one leads to a jump,
    // the other does not).
    const std::uint64_t heading = m.chassis.vel.x >= 0 ? 1 : 0;
    std::uint64_t place = bucket(m.chassis.pos.x, 0.8);
    place = place << 13 | bucket(m.chassis.pos.y, 0.8);
    place = place << 3 | turn;
    place = place << 3 | pace;
    place = place << 1 | heading;
    place = place << 1 | static_cast<std::uint64_t>(m.direction & 1);
    place = place << 2 | static_cast<std::uint64_t>(m.gravity & 3);
    return {s.eaten, place};
}

int cell_index::find(const cell_key& k) const {
    // For an absent key the walk stops only at an empty slot, so the table must never fill up.
    for (std::size_t i = home(k);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].cell == NONE || slots_[i].key == k) {
            return slots_[i].cell;
        }
    }
}

void cell_index::insert(const cell_key& k, int cell) {
    if (2 * (count_ + 1) > slots_.size()) {
        grow();
    }
    place(k, cell);
    count_++;
}

std::size_t cell_index::home(const cell_key& k) const {
    const std::uint64_t mixed = (k.eaten * 0x9E3779B97F4A7C15ull ^ k.place) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
}

void cell_index::place(const cell_key& k, int cell) {
    std::size_t i = home(k);
    while (slots_[i].cell != NONE) {
        i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = {k, cell};
}

// The home slot depends on the table size, so the entries are placed anew; count_ stays as it is.
void cell_index::grow() {
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const slot& s : old) {
        if (s.cell != NONE) {
            place(s.key, s.cell);
        }
    }
}
