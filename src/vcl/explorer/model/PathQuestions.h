#pragma once

#include "PathQuery.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// The questions about paths that still wait on the file system, one thread a
// path, kept for the whole process: whoever asks about a path while its
// thread still waits is told by that thread, and no second one starts.
//
// A thread waiting on a share that stopped answering may end after main()
// has returned; what it shares with the askers is never destroyed.
namespace PathQuestions {

using Clock = std::chrono::steady_clock;

// Someone asking: the object told, and what it is told, on its own thread.
struct Asker
{
    QObject* owner = nullptr; // set by the owner, else under the questions' lock
    std::function<void(std::size_t index, const PathAnswer& answer)> told;
};

// A question as it stood when asked.
struct Asked
{
    Clock::time_point since; // when the path was put to the file system
    bool notAnswering;       // someone's deadline has passed without an answer
};

// Asks about a path, the index-th of the asker's: told() is called on the
// owner's thread once the path answers, unless the asker has been let go by
// then. A path whose thread is waiting already is not put again.
Asked ask(const std::shared_ptr<Asker>& asker, std::size_t index, const QString& path);

// The path's deadline passed without an answer: whoever asks about it until
// it answers is to take it for not answering at once.
void notAnswering(const QString& path);

// The asker is told nothing more.
void letGo(Asker& asker);

// How many paths' threads still wait.
int threadsRunning();

} // namespace PathQuestions
