#pragma once
// A file read from its start to its end as bytes, by its UTF-8 name, or standard input ("-").
// Bytes come as the system reads them, as soon as they arrive: no line ends are changed
// (standard input is put in binary mode on Windows, where the C runtime would turn CR LF into
// LF and end at Ctrl+Z).

#include <cstddef>
#include <string>

namespace Kor {

class InputFile {
public:
    // On failure isOpen() is false and errno says why: EISDIR for a folder, which the systems
    // open (Linux) or refuse (Windows) with less clear reasons.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return mFd >= 0; }
    // Up to `capacity` bytes: 0 at the end, -1 on a read error with the reason in errno.
    // Interrupted reads are retried.
    long read(char* into, std::size_t capacity);

private:
    int mFd = -1;
    bool mOwned = false;
};

// Standard input read as bytes: binary mode on Windows; nothing to do on POSIX.
void ReadStandardInputAsBytes();

}  // namespace Kor
