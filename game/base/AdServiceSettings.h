#pragma once
// The settings of the desktop ads service as the desktop configuration document gives them:
//   "DESKTOP_ADS_FILL_RATE"       the chance that a load finds an ad, 0 to 1
//   "DESKTOP_ADS_LOAD_DELAY_MS"   how long a load takes, 0 to 60000 ms
//   "DESKTOP_ADS_FAIL_START"      the service does not start
//   "DESKTOP_ADS_FAIL_LOADS"      every load fails, as without a network
//   "DESKTOP_ADS_REWARD_SECONDS"  the rewarded countdown, 1 to 60 s
// A missing key keeps the service's default; a value out of its range is brought into it.

#include "sdk/ads.h"
#include "sdk/config_value.h"

sdk::ads::Settings adServiceSettings(const sdk::ConfigValues& document);
