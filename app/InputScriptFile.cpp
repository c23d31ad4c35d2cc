#include "app/InputScriptFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tr {

bool LoadInputScript(const std::string& path, ScriptedInput& script) {
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "torusrider: cannot read the input script '%s'\n", path.c_str());
        return false;
    }
    std::string text;
    text.resize(kMaxBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxBytes) {
        std::fprintf(stderr, "torusrider: the input script '%s' is larger than 64 KiB\n", path.c_str());
        return false;
    }
    std::string error;
    if (!script.LoadScript(text, error)) {
        std::fprintf(stderr, "torusrider: input script '%s': %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace tr
