// Internal to platform/threads: serving user-interface events while waiting.
#pragma once

#include "platform/threads/threads.h"

// On the user-interface thread with a hook installed: serves events until
// done(ctx) returns non-zero and returns true. Anywhere else it does nothing
// and returns false; the caller then sleeps on its own.
bool ThrServeUntilDone(PlatformDonePredicate done, void *ctx);
