// Where the window's Shift+F12 screenshots go: the player's own pictures folder.
#pragma once

#include <string>

namespace zeko {

// The folder `xdg-user-dir PICTURES` names when it is there and is not the home folder
// itself (what the command answers when no pictures folder is set); else ~/Pictures
// when it is there; else the home folder; "." with no home at all.
std::string PicturesFolder();

}  // namespace zeko
