#pragma once
// Every key the game looks up in the locale files. A test checks that each of the three files
// "locales/en.json", "locales/fr.json" and "locales/ar.json" holds them all; add a key here
// when code starts looking it up.

#include <array>
#include <string_view>

inline constexpr auto LOCALE_KEYS = std::to_array<std::string_view>({
    "wait_init_res",      "abandon",           "ad_back",
    "ad_watch_cancel",    "ad_watch_ok",       "ad_watch_play",
    "ad_watch_win",       "areyouok",          "claim_free_coins",
    "claim_free_coins_txt", "coins_not_enough", "fb_auth_anonym",
    "fb_auth_cancel",     "fb_auth_init",      "fb_auth_logout",
    "fb_auth_logout_txt", "fb_auth_ok",        "online_connecting",
    "online_not_set_up",  "online_unreachable",
    "play_miz_entry_fee", "play_miz_entry_feefree", "play_win_free",
    "playerdisc",         "slYouWin",          "slYouLose",
    "slYouDraw",          "vid_ad_not_avail",  "yousure",
    "yousureno",          "yousureyes",        "zm_bigtringa",
    "zm_bigronda",        "zm_rondakifkif",    "zm_each",
    "zm_win_",            "zm_rulesback",      "progress_not_saved",
    "ad_page_rules_title", "ad_page_rules_txt", "ad_page_compete_title",
    "ad_page_compete_txt", "ad_page_players_title", "ad_page_players_txt",
    "ad_page_close",      "ad_page_countdown", "ad_page_reward",
    "zm_pt",              "already_running",   "turn_time",
    "turn_time_seconds",  "turn_time_none",
});

// The competition bracket's column titles and its line about the local player.
inline constexpr auto COMPETITION_LOCALE_KEYS = std::to_array<std::string_view>({
    "cmp_quarter", "cmp_semi", "cmp_final", "cmp_next", "cmp_won", "cmp_out", "cmp_second",
});
