#pragma once
// The transfer code's screen (transfer_room, from the statistics screen):
// transfer_o shows this device's progress, records and daily results as a
// transfer code (transfer.h); Copy puts it on the clipboard; Enter Code asks
// for a code from another device and, after a yes to the question what it
// replaces, takes it over. A code that is damaged, foreign or newer is
// refused with a message that says so, and nothing changes.

#include <string>

#include "daily/daily_play.h"

namespace zv {

inline constexpr const char* kTransferScreen = "transfer_room";

class TransferPanel : public LookedUp<TransferPanel> {
 public:
  explicit TransferPanel(DailyPlay& play) : play_(play) {}

  void on_create(Object& self) override;
  void on_dialog_answer(Object& self, const DialogAnswer& answer) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

  void copy(Runtime& rt);
  void ask(Runtime& rt);

  static constexpr const char* kPrompt = "Enter a transfer code";
  static constexpr const char* kQuestion =
      "Take over the progress, records and daily results of this code? What this device keeps now is replaced.";

 private:
  void tell(Runtime& rt, std::string message);

  DailyPlay& play_;
  std::string code_;
  std::string message_;
  int asked_code_ = 0, asked_yes_ = 0;
  std::string entered_;
};

// Copy and Enter Code: one behaviour, a table.
enum class TransferAction { Copy, Enter };
std::unique_ptr<Behaviour> make_transfer_control(TransferAction action);

}  // namespace zv
