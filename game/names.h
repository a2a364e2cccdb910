#pragma once
// The names by which one part of the game opens another's screens or makes
// another's objects. Each name is spelled once, here; assets/screens.txt
// uses the same names.

#include <string>

namespace zv {

inline constexpr int kLevelCount = 45;

// Screens.
inline constexpr const char* kStartScreen = "goto_room";
inline constexpr const char* kMenuScreen = "menu_room";
inline constexpr const char* kWonScreen = "win_room";
inline constexpr const char* kLostScreen = "lose_room";
inline constexpr const char* kClosingScreen = "win_final_room";
inline constexpr const char* kHiscoreScreen = "DRAW_HISCORE";
inline constexpr const char* kStatsScreen = "stats_room";

// The screen of level N: room1 … room20, room_21 … room_45.
std::string level_screen_name(int level);

// Kinds made by objects of another folder.
inline constexpr const char* kFadeInKind = "black_fade_in_o";
inline constexpr const char* kStarKind = "star_o";
inline constexpr const char* kStar2Kind = "star2_o";
// The short notice of the sound switch (screens/), made wherever it is switched.
inline constexpr const char* kSoundNoticeKind = "sound_notice_o";

}  // namespace zv
