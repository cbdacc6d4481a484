#pragma once

// Where the per-user files live: folder placeholders resolved to XDG base directories, and
// the full paths of the configuration and save-game files. Nothing here creates a folder, except
// the private fallback for a user without a home folder.

#include <filesystem>
#include <string>

namespace pelicarto {

// Shell folder numbers understood by GetSpecialFolder.
inline constexpr int CSIDL_APPDATA = 26;         // the user's own settings folder
inline constexpr int CSIDL_COMMON_APPDATA = 35;  // settings shared by all users

inline constexpr const char* kUserDataSubPath = "Tobrek/Pelicarto";
inline constexpr const char* kConfigFileName = "PelicartoGame.config";
inline constexpr const char* kSaveGameFileName = "PelicartoSaveGame.config";

// CSIDL_APPDATA: $XDG_CONFIG_HOME, else ~/.config, else (no home folder at all) a private folder
// in the temporary folder ($TMPDIR or /tmp). CSIDL_COMMON_APPDATA: the first entry of
// $XDG_CONFIG_DIRS, else /etc/xdg. The result ends in a separator; empty when the number is
// unknown.
std::filesystem::path GetSpecialFolder(int folder);

// The user's settings folder when there is no home folder: `tempRoot`/pelicarto-<uid>, made with
// access for this user only (the one place here that creates a folder). When that name is taken
// by a folder of someone else, a link, or a folder others can write to, a fresh private folder
// with a unique name is made instead. When nothing can be made, the reason is written to the
// standard error once and the first name is returned, so a later save reports the file
// system's error there and never writes to the root folder.
std::filesystem::path FallbackUserFolder(const std::filesystem::path& tempRoot);

// `base` is "$User", "$AllUsers", "$CommonAppData" (exactly so) or a literal folder. The
// result is base, one separator, subPath, one closing separator. An empty literal base becomes
// the root folder.
std::filesystem::path ResolveFolder(const std::string& base, const std::filesystem::path& subPath);

std::filesystem::path GetUserDataFolder();    // ~/.config/Tobrek/Pelicarto/
std::filesystem::path GetConfigFileName();    // ~/.config/Tobrek/Pelicarto/PelicartoGame.config
std::filesystem::path GetSaveGameFileName();  // ~/.config/Tobrek/Pelicarto/PelicartoSaveGame.config

}  // namespace pelicarto
