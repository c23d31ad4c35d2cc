#pragma once

#include <filesystem>

namespace tr {

/// The user's pictures folder on the desktop: $XDG_PICTURES_DIR, else the one xdg-user-dirs
/// names in user-dirs.dirs, else $HOME/Pictures, each only when it is an existing folder; the
/// game's data folder when there is none.
std::filesystem::path PicturesFolder();

}  // namespace tr
