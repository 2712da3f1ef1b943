#include "host/sign_in.h"

#include "host/call_record.h"

namespace host {

void nLoginFB() { recordHostCall({"nLoginFB", {}}); }

void nLogoutFB() { recordHostCall({"nLogoutFB", {}}); }

}  // namespace host
