// Puts the link's shared state back as it is at program start, for suites
// that run the link again and again in one process.
#pragma once

namespace linktest {

// Port closed, rings and parser empty, no thread, no scan, no poll timer,
// timer callbacks resumed. Call with no link or scan thread running.
void ResetLinkState();

}  // namespace linktest
