// Calls into the Core nest: a step delivers requests, and a message sent on
// an in-process link runs its handler at once. A record freed inside a call
// is deleted when the outermost call has returned, since callers up the
// stack may still hold it. CoreCallScope (core_end.h) marks a call.
#pragma once

class Company;
struct Office;
struct Unit;
class Player;

// The depth of the calls, for CoreCallScope: leaving reports whether the
// call left was the outermost.
void EnterCoreCall();
bool LeaveCoreCall();
bool InsideCoreCall();

// Frees a record now, or once the outermost call has returned.
void DeferDelete(Company* company);
void DeferDelete(Office* office);
void DeferDelete(Unit* unit);
void DeferDestroyMirror(Player* player);
// Deletes what waited for the outermost call.
void FreeDeadRecords();
