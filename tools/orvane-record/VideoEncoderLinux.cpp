// Videos on Linux: ffmpeg as a child process (PlatformLib's ChildProcess) in a process group of
// its own, fed the frames on its standard input.
#include "tools/orvane-record/VideoEncoder.h"

#include <string>

namespace OrvaneRecord {

const char* const kFfmpegNotFound =
    "--video needs ffmpeg, which is not installed (on Debian: apt-get install ffmpeg); --png "
    "works without it";

bool VideoEncoder::Running() const {
    return mFfmpeg.running();
}

VideoEncoder::~VideoEncoder() {
    std::string ignored;
    Finish(ignored);
}

bool VideoEncoder::Start(const std::string& ffmpeg, const std::string& path, uint32_t width,
                         uint32_t height, std::string& error) {
    const std::string output = FfmpegFileName(path, error);
    if (output.empty()) {
        return false;
    }
    // Its own process group: Ctrl+C in the terminal stops the recorder, which then ends the
    // input so that ffmpeg finishes the file. What it prints goes to nothing (its output) or
    // into the message of a failure (its errors).
    Kor::ChildOptions options;
    options.collectOutput = false;
    options.ownProcessGroup = true;
    if (!mFfmpeg.start(ffmpeg, FfmpegArguments(output, width, height), options)) {
        error = mFfmpeg.error();
        return false;
    }
    mWidth = width;
    mHeight = height;
    mPath = path;
    return true;
}

bool VideoEncoder::Write(const uint8_t* frame, size_t size, std::string& error) {
    if (!mFfmpeg.write(std::string_view(reinterpret_cast<const char*>(frame), size))) {
        error = "ffmpeg stopped taking frames for " + mPath;
        return false;
    }
    return true;
}

bool VideoEncoder::Finish(std::string& error) {
    if (!mFfmpeg.running()) {
        return true;
    }
    if (mFfmpeg.finish()) {
        return true;
    }
    const Kor::ChildProcess::End& end = mFfmpeg.end();
    // Without ffmpeg's exit status nothing says the file is whole.
    if (!end.known) {
        error = "cannot learn whether ffmpeg made " + mPath + " (" + mFfmpeg.error() + ")";
        return false;
    }
    error = "ffmpeg could not make " + mPath +
            (end.exited ? " (exit status " + std::to_string(end.code) + ")"
                        : " (ended by signal " + std::to_string(end.code) + ")");
    if (const std::string& said = mFfmpeg.errorOutput(); !said.empty()) {
        error += ": " + said.substr(0, said.find_last_not_of("\r\n") + 1);
    }
    return false;
}

}  // namespace OrvaneRecord
