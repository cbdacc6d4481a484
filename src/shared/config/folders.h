#pragma once

// Where the per-user files live: folder placeholders resolved to XDG base directories, and
// the full paths of the configuration and save-game files. Nothing here creates a folder.

#include <filesystem>
#include <string>

namespace pelicarto {

// Shell folder numbers understood by GetSpecialFolder.
inline constexpr int CSIDL_APPDATA = 26;         // the user's own settings folder
inline constexpr int CSIDL_COMMON_APPDATA = 35;  // settings shared by all users

inline constexpr const char* kUserDataSubPath = "Tobrek/Pelicarto";
inline constexpr const char* kConfigFileName = "PelicartoGame.config";
inline constexpr const char* kSaveGameFileName = "PelicartoSaveGame.config";

// CSIDL_APPDATA: $XDG_CONFIG_HOME, else ~/.config. CSIDL_COMMON_APPDATA: the first entry of
// $XDG_CONFIG_DIRS, else /etc/xdg. The result ends in a separator; empty when the folder
// cannot be determined or the number is unknown.
std::filesystem::path GetSpecialFolder(int folder);

// `base` is "$User", "$AllUsers", "$CommonAppData" (exactly so) or a literal folder. The
// result is base, one separator, subPath, one closing separator. An empty base (or a special
// folder that cannot be found) becomes the root folder.
std::filesystem::path ResolveFolder(const std::string& base, const std::filesystem::path& subPath);

std::filesystem::path GetUserDataFolder();    // ~/.config/Tobrek/Pelicarto/
std::filesystem::path GetConfigFileName();    // ~/.config/Tobrek/Pelicarto/PelicartoGame.config
std::filesystem::path GetSaveGameFileName();  // ~/.config/Tobrek/Pelicarto/PelicartoSaveGame.config

}  // namespace pelicarto
