/*
 * Starts a program on Windows with its standard input, output and error on three anonymous pipes
 * and an environment built from this process's own plus the options' changes. The parent closes
 * its copies of the child's pipe ends right after CreateProcessW, so the reading threads see the
 * end of each pipe once the child exits. One thread feeds the input while two drain the outputs,
 * and the calling thread waits for the child, ending it on the timeout, before joining them and
 * reading the exit code and peak working set.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cwctype>
#include <stdexcept>
#include <thread>

#include "PlatformLib/CommandLineWindows.h"
#include "PlatformLib/WideText.h"
#include "tests/support/Process.h"

namespace OrvaneTest {
namespace {

using Kor::Utf8ToWide;

// The size check makes the match whole: "PATHEXT=..." is not taken for PATH, while "Path=..." is.
bool sameName(const std::wstring& entry, const std::wstring& name) {
    // Names of environment variables ignore case on Windows.
    if (entry.size() <= name.size() || entry[name.size()] != L'=') {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::towupper(entry[i]) != std::towupper(name[i])) {
            return false;
        }
    }
    return true;
}

// This process's environment with the options' changes, as CreateProcessW takes it.
std::wstring environmentBlock(const ProcessOptions& options) {
    std::vector<std::wstring> entries;
    // The block holds NUL-terminated entries and ends with an empty one, where the loop stops.
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
            entries.emplace_back(entry);
        }
        ::FreeEnvironmentStringsW(block);
    }
    // Removing before adding means a set replaces an entry of any case rather than duplicating it;
    // unsets go first, so a name in both lists ends up set.
    auto remove = [&](const std::wstring& name) {
        std::erase_if(entries, [&](const std::wstring& entry) { return sameName(entry, name); });
    };
    for (const std::string& name : options.unsetEnv) {
        remove(Utf8ToWide(name));
    }
    for (const auto& [name, value] : options.setEnv) {
        remove(Utf8ToWide(name));
        entries.push_back(Utf8ToWide(name) + L"=" + Utf8ToWide(value));
    }
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// Copying is deleted so each handle is closed once, and close resets the value so the destructor
// after an explicit close does nothing.
struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    void close() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE) {
            ::CloseHandle(value);
        }
        value = nullptr;
    }
};

// A pipe whose `child` end the child inherits.
void makePipe(Handle& read, Handle& write, bool childReads) {
    // Both ends start inheritable; the parent's end then loses the flag, since a child holding the
    // writer of its own input would never see that input end.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&read.value, &write.value, &inherit, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    ::SetHandleInformation(childReads ? write.value : read.value, HANDLE_FLAG_INHERIT, 0);
}

void drain(HANDLE pipe, std::string& sink) {
    char buffer[65536];
    DWORD got = 0;
    // ReadFile fails or returns no bytes once every write end is closed, which ends the loop.
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        sink.append(buffer, got);
    }
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty()) {
        throw std::invalid_argument("runProcess needs a program");
    }
    std::wstring commandLine = Kor::CommandLineOf(argv);
    std::wstring environment = environmentBlock(options);
    // argv[0] also goes to CreateProcessW as the application name, which is used as a path and not
    // searched for in PATH; commandLine stays a writable string because CreateProcessW may change
    // the buffer it gets.
    const std::wstring program = Utf8ToWide(argv[0]);
    const std::wstring folder = Utf8ToWide(options.workingDirectory);

    Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
    makePipe(inRead, inWrite, true);
    makePipe(outRead, outWrite, false);
    makePipe(errRead, errWrite, false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.value;
    startup.hStdOutput = outWrite.value;
    startup.hStdError = errWrite.value;
    PROCESS_INFORMATION child{};
    // Inheritance on lets the three child ends pass; CREATE_UNICODE_ENVIRONMENT matches the wide
    // block built above, and an empty folder leaves the child in this process's current one.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                          folder.empty() ? nullptr : folder.c_str(), &startup, &child)) {
        throw std::runtime_error("CreateProcessW failed for " + argv[0] + ": error " +
                                 std::to_string(::GetLastError()));
    }
    Handle process, thread;
    process.value = child.hProcess;
    thread.value = child.hThread;
    // Without closing these copies the parent would still hold a writer of each output, and drain
    // would never return.
    inRead.close();
    outWrite.close();
    errWrite.close();
    if (options.started) {
        options.started(static_cast<int>(child.dwProcessId));
    }

    // Both outputs are drained at once so that neither pipe can fill up and stall the child;
    // the input is fed meanwhile.
    ProcessResult result;
    std::thread out([&] { drain(outRead.value, result.out); });
    std::thread err([&] { drain(errRead.value, result.err); });
    // At most 1 << 20 bytes, 1,048,576, go per call since WriteFile takes a DWORD count; a failed
    // write, as when the child has gone, stops the feeding, and closing inWrite gives the child
    // the end of its input even when there was none.
    std::thread in([&] {
        DWORD put = 0;
        for (size_t written = 0; written < options.input.size(); written += put) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<size_t>(options.input.size() - written, 1 << 20));
            if (!::WriteFile(inWrite.value, options.input.data() + written, chunk, &put, nullptr)) {
                break;
            }
        }
        inWrite.close();
    });
    const auto timeout = static_cast<DWORD>(options.timeout.count());
    // WaitForSingleObject waits that many milliseconds; on a timeout the child is ended with exit
    // code 1 and waited for, and timedOut tells that apart from a program that exits 1 itself.
    if (::WaitForSingleObject(process.value, timeout) == WAIT_TIMEOUT) {
        result.timedOut = true;
        ::TerminateProcess(process.value, 1);
        ::WaitForSingleObject(process.value, INFINITE);
    }
    in.join();
    out.join();
    err.join();
    DWORD status = 0;
    ::GetExitCodeProcess(process.value, &status);
    result.status = static_cast<int>(status);
    PROCESS_MEMORY_COUNTERS memory{};
    // The peak is in bytes, so 52,428,800 becomes 51,200 KiB; if the call fails the field keeps
    // its default.
    if (::GetProcessMemoryInfo(process.value, &memory, sizeof memory)) {
        result.peakResidentKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    }
    return result;
}

}  // namespace OrvaneTest
