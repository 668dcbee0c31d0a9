#include "PathQuestions.h"

#include "FolderEntry.h"

#include <atomic>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace PathQuestions {
namespace {

struct Question
{
    Clock::time_point asked;
    bool notAnswering = false;
    std::vector<std::pair<std::weak_ptr<Asker>, std::size_t>> askers;
};

struct Questions
{
    std::mutex mutex;
    std::map<QString, std::shared_ptr<Question>> waiting; // under mutex
};

Questions& questions()
{
    static auto* state = new Questions;
    return *state;
}

// Trivially destroyed, so a thread that ends after main() has returned can
// still count itself out.
std::atomic<int> running{0};

PathAnswer answerOf(const QByteArray& path)
{
    PathAnswer answer;
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return answer;
    answer.isSymLink = S_ISLNK(status.st_mode);
    if (answer.isSymLink && ::stat(path.constData(), &status) != 0)
        return answer; // dangling
    answer.exists = true;
    answer.isFolder = S_ISDIR(status.st_mode);
    return answer;
}

void answer(const QString& path, const std::shared_ptr<Question>& question, const PathAnswer& facts)
{
    Questions& state = questions();
    const std::lock_guard lock(state.mutex);
    state.waiting.erase(path);
    for (const auto& [weakAsker, index] : question->askers) {
        const std::shared_ptr<Asker> asker = weakAsker.lock();
        if (!asker || !asker->owner)
            continue;
        // The owner cannot let go, and so cannot be destroyed, while the
        // lock is held; the event is dropped if it goes before it runs.
        QMetaObject::invokeMethod(
            asker->owner,
            [asker, index = index, facts] {
                if (asker->owner)
                    asker->told(index, facts);
            },
            Qt::QueuedConnection);
    }
}

} // namespace

Asked ask(const std::shared_ptr<Asker>& asker, std::size_t index, const QString& path)
{
    Questions& state = questions();
    const std::lock_guard lock(state.mutex);
    std::shared_ptr<Question>& question = state.waiting[path];
    if (!question) {
        question = std::make_shared<Question>();
        question->asked = Clock::now();
        ++running;
        std::thread([path, question, encoded = pathBytesOf(path)] {
            answer(path, question, answerOf(encoded));
            --running;
        }).detach();
    } else {
        // A path asked about again and again while its share stalls.
        std::erase_if(question->askers, [](const auto& entry) { return entry.first.expired(); });
    }
    question->askers.emplace_back(asker, index);
    return {question->asked, question->notAnswering};
}

void notAnswering(const QString& path)
{
    Questions& state = questions();
    const std::lock_guard lock(state.mutex);
    const auto found = state.waiting.find(path);
    if (found != state.waiting.end())
        found->second->notAnswering = true;
}

void letGo(Asker& asker)
{
    const std::lock_guard lock(questions().mutex);
    asker.owner = nullptr;
}

int threadsRunning()
{
    return running;
}

} // namespace PathQuestions
