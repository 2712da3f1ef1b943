#include "host/online.h"

#include "host/call_record.h"

#include <string>

namespace host {

void initQuickGame() { recordHostCall({"initQuickGame", {}}); }

void gameAction(int code, int a, int b) {
    recordHostCall({"gameAction", {std::to_string(code), std::to_string(a), std::to_string(b)}});
}

void broadcast(int type, std::string_view text) { recordHostCall({"broadcast", {std::to_string(type), std::string(text)}}); }

}  // namespace host
