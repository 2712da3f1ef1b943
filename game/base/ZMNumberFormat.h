#pragma once
// How coin amounts are shown: thousands grouped by "," (12500 shows as "12,500").

#include <cstdint>
#include <string>

std::string dotted(std::int64_t value);
