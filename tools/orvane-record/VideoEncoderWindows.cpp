// Videos on Windows: ffmpeg.exe started with CreateProcessW, its standard input an anonymous
// pipe whose write end only the recorder holds, so that closing it ends ffmpeg's input.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "PlatformLib/CommandLineWindows.h"
#include "PlatformLib/Process.h"
#include "PlatformLib/WideText.h"
#include "tools/orvane-record/VideoEncoder.h"

namespace OrvaneRecord {

namespace {

std::string systemText(DWORD code) {
    char text[512];
    const size_t length = Kor::SystemErrorText(static_cast<int32_t>(code), text, sizeof text);
    return length > 0 ? std::string(text, length) : "error " + std::to_string(code);
}

HANDLE inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

void closeHandle(HANDLE handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
    }
}

}  // namespace

const char* const kFfmpegNotFound =
    "--video needs ffmpeg.exe, which is in no folder of PATH: add its folder to PATH or name it "
    "with --ffmpeg PATH; --png works without it";

VideoEncoder::~VideoEncoder() {
    std::string ignored;
    Finish(ignored);
}

bool VideoEncoder::Running() const {
    return mProcess != nullptr;
}

bool VideoEncoder::Start(const std::string& ffmpeg, const std::string& path, uint32_t width,
                         uint32_t height, std::string& error) {
    const std::string output = FfmpegFileName(path, error);
    if (output.empty()) {
        return false;
    }
    // The child gets the read end, standard output on NUL and our standard error; the write
    // end stays ours alone, or ffmpeg would never see the end of its input.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 1 << 20) ||
        !::SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0)) {
        error = "cannot make a pipe to ffmpeg: " + systemText(::GetLastError());
        closeHandle(read);
        closeHandle(write);
        return false;
    }
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE messages = inheritable(::GetStdHandle(STD_ERROR_HANDLE));

    std::vector<std::string> arguments = FfmpegArguments(output, width, height);
    arguments.insert(arguments.begin(), ffmpeg);
    std::wstring commandLine = Kor::CommandLineOf(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read;
    startup.hStdOutput = nul == INVALID_HANDLE_VALUE ? nullptr : nul;
    startup.hStdError = messages;
    PROCESS_INFORMATION child{};
    // A process group of its own, which Ctrl+C in the console passes by: the recorder stops
    // and ends the input, so that ffmpeg finishes the file.
    const bool started =
        ::CreateProcessW(Kor::Utf8ToWide(ffmpeg).c_str(), commandLine.data(), nullptr, nullptr,
                         TRUE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &child);
    const DWORD startError = ::GetLastError();
    closeHandle(read);
    closeHandle(nul);
    closeHandle(messages);
    if (!started) {
        closeHandle(write);
        error = "cannot start " + ffmpeg + ": " + systemText(startError);
        return false;
    }
    ::CloseHandle(child.hThread);
    mProcess = child.hProcess;
    mInput = write;
    mWidth = width;
    mHeight = height;
    mPath = path;
    return true;
}

bool VideoEncoder::Write(const uint8_t* frame, size_t size, std::string& error) {
    while (size > 0 && mInput != nullptr) {
        const auto chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(mInput, frame, chunk, &written, nullptr) || written == 0) {
            error = "ffmpeg stopped taking frames for " + mPath;
            return false;
        }
        frame += written;
        size -= written;
    }
    return mInput != nullptr;
}

bool VideoEncoder::Finish(std::string& error) {
    if (mProcess == nullptr) {
        return true;
    }
    ::CloseHandle(mInput);
    mInput = nullptr;
    const HANDLE process = mProcess;
    mProcess = nullptr;
    DWORD status = 0;
    const bool known = ::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(process, &status);
    const DWORD waitError = ::GetLastError();
    ::CloseHandle(process);
    // Without ffmpeg's exit code nothing says the file is whole.
    if (!known) {
        error = "cannot learn whether ffmpeg made " + mPath + ": " + systemText(waitError);
        return false;
    }
    if (status == 0) {
        return true;
    }
    // Codes from 0xC0000000 on are exceptions that ended it (an access violation, say).
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    error = "ffmpeg could not make " + mPath +
            (status >= 0xC0000000 ? " (ended by exception " + std::string(code) + ")"
                                  : " (exit status " + std::to_string(status) + ")");
    return false;
}

}  // namespace OrvaneRecord
