#pragma once
// What a transfer code carries, gathered from this device's files (save.ini,
// records.ini, daily.ini: what the device has kept, not what a play in
// progress holds), and taken over from a code: progress and records
// replaced (the sound switch stays the device's), the days solved and the
// streak replaced, the last days' results kept where they beat this
// device's own (never queued: they were the other device's to send). Called
// by the transfer screen (transfer_screen.cpp).

#include "daily/daily_play.h"
#include "daily/transfer_code.h"

namespace zv {

TransferData gather_transfer(DailyPlay& play);
void take_over(DailyPlay& play, const TransferData& data);

}  // namespace zv
