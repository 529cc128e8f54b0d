/*
 * Chooses a pose file's form from its path alone, without opening the file; only the name's ending
 * counts.
 */
#include "serialize/PoseFormat.h"

namespace Kor {

PoseFormat poseFormatOf(const std::string& path) {
    // Paths under four characters, the empty one included, are text.
    if (path.size() < 4) {
        return PoseFormat::Text;
    }
    std::string last = path.substr(path.size() - 4);
    for (char& c : last) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return last == ".bin" || last == ".dat" ? PoseFormat::Binary : PoseFormat::Text;
}

}  // namespace Kor
