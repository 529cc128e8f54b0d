#include "app/OtherFormatWarning.h"

#include <fmt/core.h>

#include <fstream>
#include <vector>

#include "PlatformLib/RegularFile.h"
#include "PlatformLib/Utf8Path.h"
#include "formats/FileStart.h"

namespace Kor {

void warnIfAnotherFormat(const std::string& path) {
    std::ifstream file;
    if (!openRegularFile(file, PathFromUtf8(path), std::ios::in | std::ios::binary)) {
        return;
    }
    std::vector<char> start(formats::kFileStartBytes);
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    const formats::FileStart look =
        formats::readFileStart(std::string_view(start.data(), got), got < start.size());
    if (const auto sign = formats::signOfOtherFormat(look)) {
        fmt::print(stderr, "Warning: {} {}; {}\n", path, sign->reason,
                   formats::conversionAdvice(*sign, path));
    }
}

}  // namespace Kor
