#pragma once
// A video made of recorded frames by an ffmpeg child process that reads them raw on its
// standard input: 30 frames per second, one video frame per recorded frame, H.264 or whatever
// the file's extension calls for. The child is PlatformLib's ChildProcess on Linux
// (VideoEncoderLinux.cpp), started with CreateProcessW on Windows (VideoEncoderWindows.cpp).

#if !defined(_WIN32)
#include "PlatformLib/ChildProcess.h"
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneRecord {

// What --video says when no ffmpeg is found, with where to get one on this system.
extern const char* const kFfmpegNotFound;

// The name ffmpeg reads as the file `path` whatever it looks like: "file:" and the path made
// absolute against the current folder, links left as they are; a relative "take:1.mp4" would
// be read as a protocol, "-x.mp4" as an option. Empty, with the reason in `error`, when there
// is no current folder.
std::string FfmpegFileName(const std::string& path, std::string& error);

// ffmpeg's arguments (without the program) for frames of width x height written to `output`,
// a name from FfmpegFileName.
std::vector<std::string> FfmpegArguments(const std::string& output, uint32_t width,
                                         uint32_t height);

class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts ffmpeg for frames of width x height. Messages name `path` as it is given.
    // False with the reason in `error`.
    bool Start(const std::string& ffmpeg, const std::string& path, uint32_t width, uint32_t height,
               std::string& error);
    bool Running() const;
    uint32_t Width() const { return mWidth; }
    uint32_t Height() const { return mHeight; }
    const std::string& Path() const { return mPath; }
    // Hands ffmpeg one frame. False when ffmpeg stopped taking frames.
    bool Write(const uint8_t* frame, size_t size, std::string& error);
    // Ends ffmpeg's input and waits until it has finished the file. False when it failed.
    bool Finish(std::string& error);

private:
#if defined(_WIN32)
    void* mProcess = nullptr;  // HANDLEs
    void* mInput = nullptr;
#else
    Kor::ChildProcess mFfmpeg;
#endif
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    std::string mPath;
};

}  // namespace OrvaneRecord
