/*
 * Reads the start of a pose file and, if it bears signs of another format, prints one warning with
 * conversion advice; an unreadable start stays silent.
 */
#include "app/OtherFormatWarning.h"

#include <fmt/core.h>

#include <optional>

#include "formats/FileStart.h"

namespace Kor {

void warnIfAnotherFormat(const std::string& path) {
    const std::optional<formats::FileStart> look = formats::readFileStartOf(path);
    if (!look) {
        return;
    }
    if (const auto sign = formats::signOfOtherFormat(*look)) {
        fmt::print(stderr, "Warning: {} {}; {}\n", path, sign->reason,
                   formats::conversionAdvice(*sign, path));
    }
}

}  // namespace Kor
