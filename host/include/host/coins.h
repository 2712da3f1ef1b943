#pragma once
// The coin report: the game tells the host its balance each time the coin display is
// refreshed. The desktop keeps the last report, for tests and a later online profile.

#include <optional>
#include <string>
#include <string_view>

namespace host {

// `text` is the balance as plain decimal text.
void updatePlayerCoins(std::string_view text);

// The last reported balance, as it was sent; nothing before the first report.
std::optional<std::string> lastReportedCoins();
void forgetReportedCoins();

}  // namespace host
