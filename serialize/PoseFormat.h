#pragma once
// The two forms of a pose file and the rule that picks one from the file's name, shared by
// the reader and by the programs that write pose files.

#include <string>

namespace Kor {

enum class PoseFormat { Text = 1, Binary = 2 };

// Binary when the last four characters, ASCII letters folded to lower case, are ".bin" or
// ".dat"; text otherwise.
PoseFormat poseFormatOf(const std::string& path);

}  // namespace Kor
