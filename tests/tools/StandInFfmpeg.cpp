// A stand-in for ffmpeg.exe in orvane-record's tests. Into the file it is told to make (its
// last argument, after "file:") it writes its arguments as it received them, one a line, and
// how many bytes came on its standard input; it ends with the exit status in
// STAND_IN_FFMPEG_STATUS (0 when unset).
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlatformLib/WideText.h"

int main() {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr || count < 2) {
        return 100;
    }
    std::string record;
    for (int i = 1; i < count; ++i) {
        record += Kor::WideToUtf8(words[i]) + "\n";
    }
    char buffer[1 << 16];
    DWORD got = 0;
    unsigned long long bytes = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        bytes += got;
    }
    record += "bytes " + std::to_string(bytes) + "\n";

    std::wstring output = words[count - 1];
    if (output.rfind(L"file:", 0) == 0) {
        output.erase(0, 5);
    }
    std::FILE* file = ::_wfopen(output.c_str(), L"wb");
    if (file == nullptr || std::fwrite(record.data(), 1, record.size(), file) != record.size() ||
        std::fclose(file) != 0) {
        return 101;
    }
    const char* status = std::getenv("STAND_IN_FFMPEG_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
