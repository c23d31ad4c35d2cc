/*
 * Runs the save tool on the arguments after the program name and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tools/save/SaveTool.h"

int main(int argc, char** argv) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Warning);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return tr::SaveTool::Run(arguments, std::cout, std::cerr);
}
