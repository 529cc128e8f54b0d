#pragma once
// How the Linux side runs a program of the Windows build under Wine: the build's own prefix,
// quiet, without offers to install Mono or Gecko, and a UTF-8 locale so that arguments that
// are not ASCII arrive intact.

#include <string>

#include "tests/support/Process.h"

namespace OrvaneTest {

inline ProcessOptions wineOptions(const std::string& workingDirectory = {}) {
    ProcessOptions options;
    options.setEnv = {{"WINEPREFIX", ORVANE_WINEPREFIX},
                      {"WINEDEBUG", "-all"},
                      {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                      {"LANG", "C.UTF-8"},
                      {"LC_ALL", "C.UTF-8"}};
    options.workingDirectory = workingDirectory;
    return options;
}

}  // namespace OrvaneTest
