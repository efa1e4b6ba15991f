// The one money test of the company screens: a purchase is refused, with
// the refused sound and nothing sent, when the local money is below the
// cost in units of $100. The comparison is signed, so a company in debt
// (its money below zero) cannot buy.
#pragma once

#include "base/types.h"

// Purchases refused so far in this run (each played the refused sound).
extern u32 RefusedPurchases;

// True when the local money covers `dollars`; no side effects.
bool CanPay(u32 dollars);
// Plays the refused sound and returns false when CanPay fails; otherwise
// shows the reduced money at once on the cash display and returns true.
// The caller sends the request only on true.
// A refusal also says in the ticker what `what` ("Der Ausbau") costs and
// what the cash holds.
[[nodiscard]] bool TakePayment(u32 dollars, const char* what = "Der Kauf");
