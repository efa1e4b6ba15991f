// The world tables' share of the Core's messages and of the per-game reset.
#pragma once

#include "base/types.h"

void WorldTablesOnCoreMessage(u16 id, const u8* fields, u32 size);
void ResetWorldTables();
