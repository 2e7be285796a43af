// Small timing helpers of the serial suites.
#pragma once

#include <chrono>
#include <thread>

namespace serialtest {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Looks at done() every millisecond until it holds or seconds pass.
template <typename Done>
bool WaitUntil(Done done, double seconds = 5.0) {
    auto start = Clock::now();
    while (!done()) {
        if (SecondsSince(start) > seconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace serialtest
