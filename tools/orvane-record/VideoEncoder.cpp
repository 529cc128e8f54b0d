// What ffmpeg is told, alike on every system.
#include "tools/orvane-record/VideoEncoder.h"

#include <filesystem>
#include <system_error>

#include "PlatformLib/Utf8Path.h"

namespace OrvaneRecord {

std::string FfmpegFileName(const std::string& path, std::string& error) {
    std::error_code failure;
    const std::filesystem::path absolute =
        std::filesystem::absolute(Kor::PathFromUtf8(path), failure);
    if (failure) {
        error = "cannot find the current folder for " + path + ": " + failure.message();
        return {};
    }
    return "file:" + Kor::PathToUtf8(absolute);
}

std::vector<std::string> FfmpegArguments(const std::string& output, uint32_t width,
                                         uint32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return {"-hide_banner", "-loglevel", "error", "-nostats",
            // The frames as the pipe carries them.
            "-f", "rawvideo", "-pixel_format", "bgr24", "-video_size", size, "-framerate", "30",
            "-i", "pipe:0",
            // Rows come bottom-up. Players want 4:2:0 colour, which needs even sides: an odd
            // side gets one black line.
            "-vf", "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2,format=yuv420p", "-y", output};
}

}  // namespace OrvaneRecord
