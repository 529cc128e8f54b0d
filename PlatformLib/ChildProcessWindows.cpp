// Finding programs on Windows. Child processes are started with posix_spawn on Linux only so
// far (ChildProcessLinux.cpp); orvane-record.exe starts ffmpeg.exe with CreateProcessW itself.
#include <windows.h>

#include <string>

#include "PlatformLib/ChildProcess.h"
#include "PlatformLib/WideText.h"

namespace Kor {

namespace {

bool isProgram(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The program at `path`, with ".exe" added when its name has no extension (CreateProcessW adds
// none); empty when there is none.
std::wstring programAt(const std::wstring& path) {
    const size_t name = path.find_last_of(L"\\/:");
    const bool hasExtension =
        path.find(L'.', name == std::wstring::npos ? 0 : name + 1) != std::wstring::npos;
    const std::wstring program = hasExtension ? path : path + L".exe";
    return isProgram(program) ? program : std::wstring();
}

}  // namespace

std::string FindExecutable(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    const std::wstring wide = Utf8ToWide(name);
    if (wide.find_first_of(L"\\/:") != std::wstring::npos) {
        return WideToUtf8(programAt(wide));
    }
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring folders(size, L'\0');
    folders.resize(::GetEnvironmentVariableW(L"PATH", folders.data(), size));
    size_t start = 0;
    while (start < folders.size()) {
        size_t end = folders.find(L';', start);
        if (end == std::wstring::npos) {
            end = folders.size();
        }
        std::wstring folder = folders.substr(start, end - start);
        // A folder with a ';' in its name is written in quotes.
        std::erase(folder, L'"');
        start = end + 1;
        if (folder.empty()) {
            continue;
        }
        if (folder.back() != L'\\' && folder.back() != L'/') {
            folder.push_back(L'\\');
        }
        if (const std::wstring program = programAt(folder + wide); !program.empty()) {
            return WideToUtf8(program);
        }
    }
    return {};
}

}  // namespace Kor
