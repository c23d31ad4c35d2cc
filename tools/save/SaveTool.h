#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tr {

/// The `torusrider-save` command line:
///   decode TEXT             prints the record held in one stored string as JSON
///   decode --store DIR      prints both records stored in the data folder DIR as JSON
///   encode JSON             prints the stored string of a record given as JSON
/// Records are JSON objects under their stored name: {"SavedData_Settings": {...}}. Members left
/// out of an encoded record keep their defaults. The scrambling key and limit come from
/// "settings.ini" in DIR, or from the file given with --settings, else the built-in ones.
class SaveTool {
public:
    /// Longest JSON argument accepted, bytes.
    static constexpr std::size_t kMaxJsonLength = 64u * 1024u;

    /// Runs one command; returns the process exit code (0 success, 1 unreadable or refused data,
    /// 2 bad command line). Results go to `out`, errors to `err`.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace tr
