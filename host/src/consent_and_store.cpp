/*
 * Does nothing for consent and rating requests beyond recording them.
 */
#include "host/consent_and_store.h"

#include "host/call_record.h"

namespace host {

void consent() { recordHostCall({"consent", {}}); }

void rateGame() { recordHostCall({"rateGame", {}}); }

}  // namespace host
