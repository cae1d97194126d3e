#pragma once
// The video file rectool video writes: 640x480 frames of palette indices
// in, an MP4 file out. Built on FFmpeg's libraries when the build found
// them; otherwise every encoder says so and writes nothing.

#include <cstdint>
#include <memory>
#include <string>

class video_encoder {
  public:
    virtual ~video_encoder() = default;
    // One frame: 640 x 480 indices (row 0 at the top) and the 768 palette
    // components (0..63) they are shown with.
    virtual bool add_frame(const unsigned char* indices, const unsigned char* palette) = 0;
    // Sound to go with the frames: left, right, left, ... 16-bit samples at
    // the rate the encoder was opened with (none: no sound track).
    virtual bool add_sound(const std::int16_t* stereo, int frames) = 0;
    // Ends the file and puts it in place; false (and no file) on failure.
    virtual bool finish() = 0;
    // Why the last step failed.
    virtual const std::string& error() const = 0;
};

// The reason video export is not available in this build, or "".
std::string video_export_missing();

// An encoder writing out_path (through a temporary file beside it) at fps
// frames a second, scaled by scale, with a stereo sound track of
// sound_rate samples a second (0: none); null with why set when it cannot
// start.
std::unique_ptr<video_encoder> open_video_encoder(const std::string& out_path, double scale,
                                                  int fps, int sound_rate, std::string& why);
