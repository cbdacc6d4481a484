#pragma once
// The command line of pelicarto-campaign, callable in-process by the tests.

#include <ostream>
#include <span>
#include <string_view>

namespace pelicarto::campaign {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// `args` without the program's name.
int RunCampaignTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace pelicarto::campaign
