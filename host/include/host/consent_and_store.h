#pragma once
// The pages a device shows for the game: the advertising-consent form and the store page for
// rating. The desktop has neither yet; each call is logged and recorded (call_record.h).

namespace host {

void consent();
void rateGame();

}  // namespace host
