// Puts the link's shared state back as it is at program start, for suites
// that run the link again and again in one process.
#pragma once

namespace linktest {

// Port closed, rings and parser empty, no thread, no scan, no poll timer,
// timer callbacks resumed. Call with no link or scan thread running.
void ResetLinkState();
// The port counted open and the link thread's run flag up, with no thread: a
// test that takes the ring itself stands in for a running link, so that the
// writers queue what changes the ECU. ResetLinkState ends it.
void StandInForTheLink();

}  // namespace linktest
