/*
 * Carries three values between the game state and the progress file, through the runtime's
 * IniFile. Reads and writes each pair their own open with a close, so none may be called while
 * another file is open there.
 */
#include "game/progress.h"

namespace zv {

void load_progress(Runtime& runtime, GameState& state) {
  IniFile& ini = runtime.ini();
  if (!ini.exists(kProgressFile)) return;
  if (!ini.open(kProgressFile)) {  // there but unreadable: the defaults stay
    ini.close();
    return;
  }
  // A key missing from an existing file sets its default here, replacing what the state held.
  state.save = ini.read_number(kProgressSection, "1", 1);
  state.fintimer = ini.read_number(kProgressSection, "2", 0);
  state.namelocal = ini.read_text(kProgressSection, "3", "0");
  ini.close();
}

void write_progress(Runtime& runtime, const GameState& state) {
  IniFile& ini = runtime.ini();
  ini.open(kProgressFile);
  ini.write_number(kProgressSection, "1", state.save);
  ini.write_number(kProgressSection, "2", state.fintimer);
  ini.write_text(kProgressSection, "3", state.namelocal);
  ini.close();
}

void write_total_time(Runtime& runtime, const GameState& state) {
  IniFile& ini = runtime.ini();
  ini.open(kProgressFile);
  ini.write_number(kProgressSection, "2", state.fintimer);
  ini.close();
}

void delete_progress(Runtime& runtime) { runtime.ini().remove(kProgressFile); }

}  // namespace zv
