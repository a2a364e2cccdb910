/*
 * Keeps the player's vibration choice in an INI file and buzzes the device only while that choice
 * is on.
 */
#include "game/vibration.h"

namespace zv {

namespace {

constexpr const char* kSection = "VIBRATION";
constexpr const char* kOffKey = "off";

}  // namespace

void load_vibration(Game& game) {
  IniFile& ini = game.runtime().ini();
  if (!ini.exists(kVibrationFile)) return;
  ini.open(kVibrationFile);
  // The key stores the off state, so a missing key reads as 0 and leaves vibration on.
  game.set_vibration_on(ini.read_number(kSection, kOffKey, 0) == 0);
  ini.close();
}

void save_vibration(Game& game) {
  IniFile& ini = game.runtime().ini();
  ini.open(kVibrationFile);
  ini.write_number(kSection, kOffKey, game.vibration_on() ? 0 : 1);
  ini.close();
}

void buzz(Game& game, int ms) {
  Device& device = game.runtime().device();
  if (game.vibration_on() && device.can_vibrate()) device.vibrate(ms);
}

}  // namespace zv
