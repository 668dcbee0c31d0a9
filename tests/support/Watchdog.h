#pragma once

#include <QByteArray>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Turns a hang into a failure. While armed, it watches the event loop of the
// thread that made it: if the loop does not turn for the whole limit, as when
// something the window does blocks forever, it prints what was being done and
// aborts the test program. The limit only tells a hang from slowness: nothing
// here measures how fast anything is.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(30));
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Watches while the returned guard lives; what says what is being done.
    class Armed
    {
    public:
        Armed(Watchdog& dog, const QByteArray& what);
        ~Armed();
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;

    private:
        Watchdog& m_dog;
    };

private:
    using Clock = std::chrono::steady_clock;

    void watch();
    void beat();

    const std::chrono::seconds m_limit;
    QTimer m_heart;
    std::atomic<Clock::rep> m_lastBeat;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QByteArray m_what;
    bool m_armed = false;
    bool m_stop = false;
    std::thread m_thread;
};
