#pragma once
// Social sign-in as the game calls it. The desktop has no sign-in service yet; each call is
// logged and recorded (call_record.h), and the player stays anonymous.

namespace host {

// Starts the sign-in; a signed-in result would come back through the native callbacks.
void nLoginFB();
void nLogoutFB();

}  // namespace host
