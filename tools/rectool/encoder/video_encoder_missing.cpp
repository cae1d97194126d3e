/*
 * Stands in for the encoder when FFmpeg's libraries are absent: opening always fails, with the
 * reason the availability check returns.
 */
#include "video_encoder.h"

std::string video_export_missing() {
    return "this rectool was built without FFmpeg's libraries (libavcodec, libavformat, "
           "libswscale); install their -dev packages (scripts/deps.sh) and build again";
}

std::unique_ptr<video_encoder> open_video_encoder(const std::string&, double, int, int,
                                                  std::string& why) {
    why = video_export_missing();
    return nullptr;
}
