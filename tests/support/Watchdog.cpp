/*
 * A timer on the creating thread's event loop stamps the time every 50 ms, and a second thread
 * compares that stamp with the limit about every 200 ms while armed. The mutex guards the armed
 * flag, the description and the stop flag; the stamp is atomic.
 */
#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(std::chrono::seconds limit) : m_limit(limit)
{
    beat();
    m_heart.callOnTimeout([this] { beat(); });
    m_heart.start(50);
    m_thread = std::thread([this] { watch(); });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Watchdog::beat()
{
    m_lastBeat.store(Clock::now().time_since_epoch().count());
}

void Watchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(200));
        if (!m_armed)
            continue;
        const Clock::time_point last{Clock::duration{m_lastBeat.load()}};
        if (Clock::now() - last > m_limit) {
            std::fprintf(stderr, "FAIL!  : the window stopped responding for %lld s while %s\n",
                         static_cast<long long>(m_limit.count()), m_what.constData());
            std::fflush(stderr);
            std::abort();
        }
    }
}

Watchdog::Armed::Armed(Watchdog& dog, const QByteArray& what) : m_dog(dog)
{
    // Starts the count afresh: with a 30 s limit, a loop that had not turned for 40 s before
    // arming could otherwise abort at once.
    m_dog.beat();
    std::lock_guard lock(m_dog.m_mutex);
    m_dog.m_what = what;
    m_dog.m_armed = true;
}

Watchdog::Armed::~Armed()
{
    std::lock_guard lock(m_dog.m_mutex);
    m_dog.m_armed = false;
}
