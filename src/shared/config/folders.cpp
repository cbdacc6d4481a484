#include "shared/config/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pelicarto {
namespace fs = std::filesystem;
namespace {

// Rebuilds a path from its elements: repeated separators collapse to one, and the result
// always ends in exactly one separator.
fs::path AsFolder(const fs::path& p) {
  fs::path out;
  for (const auto& part : p) {
    if (part.empty()) continue;  // the trailing "" element of "a/b/"
    out /= part;
  }
  if (!out.empty() && out.has_filename()) out /= "";
  return out;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

fs::path HomeFolder() {
  if (std::string home = Env("HOME"); !home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

fs::path TempRoot() {
  if (fs::path tmp = Env("TMPDIR"); tmp.is_absolute()) return tmp;
  return "/tmp";
}

// True when `folder` is a real folder (not a link) of this user that nobody else may write to.
bool IsPrivateFolder(const fs::path& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

fs::path UserConfigFolder() {
  // Relative values are invalid by the XDG rules and are ignored.
  if (fs::path xdg = Env("XDG_CONFIG_HOME"); xdg.is_absolute()) return xdg;
  const fs::path home = HomeFolder();
  if (home.empty()) return FallbackUserFolder(TempRoot());
  return home / ".config";
}

fs::path CommonConfigFolder() {
  const std::string dirs = Env("XDG_CONFIG_DIRS");
  std::string_view rest = dirs;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const fs::path entry(std::string(rest.substr(0, colon)));
    if (entry.is_absolute()) return entry;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return "/etc/xdg";
}

}  // namespace

fs::path FallbackUserFolder(const fs::path& tempRoot) {
  const fs::path mine = tempRoot / ("pelicarto-" + std::to_string(geteuid()));
  // Made private here, or left from an earlier run of ours; a folder that someone else made or
  // can write to is never trusted with the settings and saves.
  if (mkdir(mine.c_str(), 0700) == 0 || IsPrivateFolder(mine)) return mine;
  std::string pattern = (tempRoot / ("pelicarto-" + std::to_string(geteuid()) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) return pattern;
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr,
                 "Pelicarto: there is no home folder and no private folder can be made in %s; "
                 "settings and saved games cannot be stored.\n",
                 tempRoot.c_str());
  }
  return mine;
}

fs::path GetSpecialFolder(int folder) {
  fs::path p;
  if (folder == CSIDL_APPDATA)
    p = UserConfigFolder();
  else if (folder == CSIDL_COMMON_APPDATA)
    p = CommonConfigFolder();
  return AsFolder(p);
}

fs::path ResolveFolder(const std::string& base, const fs::path& subPath) {
  fs::path folder;
  if (base == "$User")
    folder = GetSpecialFolder(CSIDL_APPDATA);
  else if (base == "$AllUsers" || base == "$CommonAppData")
    folder = GetSpecialFolder(CSIDL_COMMON_APPDATA);
  else
    folder = base;
  if (folder.empty()) folder = "/";
  // A sub-path is always taken inside the base, never as a path of its own.
  return AsFolder(folder / subPath.relative_path());
}

fs::path GetUserDataFolder() {
  return ResolveFolder("$User", kUserDataSubPath);
}

fs::path GetConfigFileName() {
  return GetUserDataFolder() / kConfigFileName;
}

fs::path GetSaveGameFileName() {
  return GetUserDataFolder() / kSaveGameFileName;
}

}  // namespace pelicarto
