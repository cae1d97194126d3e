// The headless backend's sound: mixed as the virtual clock moves, in blocks
// no larger than the buffer asked for, kept in a capture with silence for
// the time before it was opened, and not pulled after it was closed.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "headless_fixture.h"
#include "platform/headless/wav_file.h"
#include "platform/screen.h"
#include "support/sound_analysis.h"

namespace {

// A source that numbers the frames it mixes, so that a capture shows which
// frame went where.
class counting_source : public audio_source {
  public:
    // The left sample runs from 1 to 1000 and the right one is its negative. Neither is ever 0, so
    // silence in a capture cannot be mistaken for mixed sound. The counter goes up first, which
    // makes the first frame 2 and -2.
    void mix(std::int16_t* stereo, int frames) override {
        largest_block = std::max(largest_block, frames);
        for (int i = 0; i < frames; ++i) {
            ++mixed;
            stereo[2 * i] = static_cast<std::int16_t>(1 + mixed % 1000);
            stereo[2 * i + 1] = static_cast<std::int16_t>(-(1 + mixed % 1000));
        }
    }
    long mixed = 0;
    int largest_block = 0;
};

// Each present moves the virtual clock on by a sixtieth of a second, so 30 frames are half a
// second. The picture is blank because only the passing of time matters.
void present_frames(headless_backend& b, int frames) {
    std::vector<unsigned char> frame(SCREEN_XSIZE * SCREEN_YSIZE, 0);
    std::vector<unsigned char> palette(768, 0);
    for (int i = 0; i < frames; ++i) {
        b.present(frame.data(), palette.data());
    }
}

TEST(HeadlessAudio, MixesAsTheVirtualClockMovesAndCapturesFromTimeZero) {
    installed_headless b;
    // Capturing starts before the sound is opened, so the capture has to begin with the silent
    // half second.
    b->capture_audio();
    present_frames(*b, 30);  // half a second without sound
    counting_source source;
    audio_format obtained;
    ASSERT_TRUE(b->open_audio({48000, 256}, &source, &obtained));
    EXPECT_EQ(obtained.rate, 48000);
    EXPECT_EQ(source.mixed, 0) << "nothing is mixed ahead of time";
    present_frames(*b, 60);
    // Each picture frame is worth 800 sound frames. With a limit of 256 that takes at least four
    // blocks, which the next check relies on.
    EXPECT_EQ(source.mixed, 48000) << "one second of frames, one second of sound";
    EXPECT_LE(source.largest_block, 256);
    b->close_audio();
    present_frames(*b, 30);
    EXPECT_EQ(source.mixed, 48000) << "a closed sound is not pulled";

    const std::vector<std::int16_t> captured = b->audio_capture();
    // 30 + 60 + 30 presented frames make two seconds, and each sound frame has a left and a right
    // sample.
    ASSERT_EQ(captured.size(), 2u * 48000u * 2u) << "two seconds, stereo";
    // Half a second is 24000 sound frames, doubled because the two channels are interleaved.
    const std::size_t opened_at = 2 * 24000;
    EXPECT_EQ(captured[opened_at - 2], 0);
    EXPECT_EQ(captured[opened_at], 2) << "the first frame mixed, where it was opened";
    EXPECT_EQ(captured[opened_at + 1], -2);
    // The sound ends at frame 24000 + 48000 = 72000, so this is the last left sample. 48000 % 1000
    // is 0, which makes it 1.
    EXPECT_EQ(captured[2 * 72000 - 2], static_cast<std::int16_t>(1 + 48000 % 1000));
    EXPECT_EQ(captured[2 * 72000], 0) << "silence after the close";
}

struct quit_asked {};

TEST(HeadlessAudio, AQuitClosesTheSound) {
    installed_headless b("at 0.5 quit\n");
    // Throwing is how the test gets out of poll once the quit arrives.
    set_quit_handler([] { throw quit_asked{}; });
    counting_source source;
    ASSERT_TRUE(b->open_audio({22050, 2048}, &source, nullptr));
    // 31 frames carry the clock just past the scripted 0.5 seconds; the quit itself is acted on in
    // the poll below.
    present_frames(*b, 31);
    EXPECT_THROW(b->poll(), quit_asked);
    const long at_quit = source.mixed;
    // Half a second is 11025 sound frames, give or take two picture frames, which are 735.
    EXPECT_NEAR(at_quit, 22050 / 2, 2 * 22050 / 60);
    present_frames(*b, 30);
    EXPECT_EQ(source.mixed, at_quit);
    // The handler outlives the backend, so the usual one is put back.
    set_quit_handler(quit_by_fatal_path);
}

TEST(HeadlessAudio, RefusesWhatCannotBePlayed) {
    installed_headless b;
    counting_source source;
    // Each call lacks one thing: the source, the rate, then the buffer size. The null last
    // argument is not the cause, since the quit test opens successfully with it.
    EXPECT_FALSE(b->open_audio({48000, 256}, nullptr, nullptr));
    EXPECT_FALSE(b->open_audio({0, 256}, &source, nullptr));
    EXPECT_FALSE(b->open_audio({48000, 0}, &source, nullptr));
}

TEST(WavFile, WritesWhatIsReadBack) {
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 1000; ++i) {
        // The channels get different slopes, so swapped or merged channels would show up in the
        // comparison.
        stereo.push_back(static_cast<std::int16_t>(i * 30 - 15000));
        stereo.push_back(static_cast<std::int16_t>(-i * 7));
    }
    ASSERT_TRUE(write_wav("out.wav", 22050, stereo));
    torv_test::stereo_sound sound;
    ASSERT_TRUE(torv_test::read_wav("out.wav", sound));
    EXPECT_EQ(sound.rate, 22050);
    ASSERT_EQ(sound.frames(), 1000u);
    // Samples are read back as fractions of 32768: the last left one is 14970 / 32768.
    EXPECT_FLOAT_EQ(sound.left[999], (999 * 30 - 15000) / 32768.0f);
    EXPECT_FLOAT_EQ(sound.right[999], -999 * 7 / 32768.0f);
    // A 44-byte header, then 1000 frames of two 16-bit samples.
    EXPECT_EQ(torv_test::read_file("out.wav").size(), 44u + 4000u);
    EXPECT_FALSE(write_wav("no/such/dir/out.wav", 22050, stereo));
}

}  // namespace
