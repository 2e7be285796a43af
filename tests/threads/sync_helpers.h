// Waiting helpers of the threads suites: every wait has a bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace threads_test {

// A generous bound for things that must happen.
constexpr double kBound = 10.0;

inline std::chrono::duration<double> Seconds(double s)
{
    return std::chrono::duration<double>(s);
}

// A count that other threads raise and a test waits on.
class Counter {
public:
    void Add(int n = 1)
    {
        std::lock_guard<std::mutex> lk(m_);
        value_ += n;
        cv_.notify_all();
    }
    int Get()
    {
        std::lock_guard<std::mutex> lk(m_);
        return value_;
    }
    // True once the count reaches n; false when seconds pass first.
    bool WaitAtLeast(int n, double seconds = kBound)
    {
        std::unique_lock<std::mutex> lk(m_);
        return cv_.wait_for(lk, Seconds(seconds), [&] { return value_ >= n; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int value_ = 0;
};

// A gate that stays open once opened.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lk(m_);
        open_ = true;
        cv_.notify_all();
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> lk(m_);
        return open_;
    }
    bool Wait(double seconds = kBound)
    {
        std::unique_lock<std::mutex> lk(m_);
        return cv_.wait_for(lk, Seconds(seconds), [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace threads_test
