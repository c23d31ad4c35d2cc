/*
 * Loads an input script in two stages, a read bounded in size and then the parse by the device,
 * each printing its own message to stderr when it fails.
 */
#include "app/InputScriptFile.h"

#include <cstdio>

#include "platform/core/WholeFile.h"

namespace tr {

bool LoadInputScript(const std::string& path, ScriptedInput& script) {
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string text;
    std::string error;
    switch (WholeFile::Read(path, kMaxBytes, text, error)) {
        case WholeFile::ReadStatus::Ok:
            break;
        case WholeFile::ReadStatus::TooLarge:
            std::fprintf(stderr, "torusrider: the input script '%s' is larger than 64 KiB\n", path.c_str());
            return false;
        case WholeFile::ReadStatus::Missing:
        case WholeFile::ReadStatus::Failed:
            std::fprintf(stderr, "torusrider: cannot read the input script '%s'\n", path.c_str());
            return false;
    }
    // The parser reuses `error` for its own reason, which is why the message can quote it.
    if (!script.LoadScript(text, error)) {
        std::fprintf(stderr, "torusrider: input script '%s': %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace tr
