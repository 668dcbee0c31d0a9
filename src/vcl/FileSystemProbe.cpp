#include "FileSystemProbe.h"

#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace FileSystemProbe {
namespace {

using Clock = std::chrono::steady_clock;

struct Question
{
    Clock::time_point asked;
    std::optional<PathFacts> answer;
};

// The questions still waiting for the file system, by path. A helper thread
// may end after main() has returned, when the share answers: this state is
// never destroyed, so it is still there for it.
struct Waiting
{
    std::mutex mutex;
    std::condition_variable answered;
    std::map<QString, std::shared_ptr<Question>> questions;
};

Waiting& waitingQuestions()
{
    static auto* state = new Waiting;
    return *state;
}

PathFacts factsOf(const QString& path)
{
    const QFileInfo info(path);
    return {info.exists(), info.isDir(), info.isSymLink()};
}

std::shared_ptr<Question> put(Waiting& state, const QString& path, Clock::time_point now)
{
    std::shared_ptr<Question>& question = state.questions[path];
    if (question)
        return question; // still waiting since it was last asked
    question = std::make_shared<Question>();
    question->asked = now;
    std::thread([question, path] {
        const PathFacts facts = factsOf(path);
        Waiting& waiting = waitingQuestions();
        const std::lock_guard lock(waiting.mutex);
        question->answer = facts;
        waiting.questions.erase(path);
        waiting.answered.notify_all();
    }).detach();
    return question;
}

} // namespace

std::vector<std::optional<PathFacts>> ask(const QStringList& paths,
                                          std::chrono::milliseconds within)
{
    Waiting& state = waitingQuestions();
    const auto now = Clock::now();
    std::unique_lock lock(state.mutex);
    std::vector<std::shared_ptr<Question>> questions;
    questions.reserve(static_cast<std::size_t>(paths.size()));
    auto until = now;
    for (const QString& path : paths) {
        questions.push_back(put(state, path, now));
        until = std::max(until, questions.back()->asked + within);
    }
    // Each question is waited for until its own deadline: one asked earlier
    // and still unanswered has had its time already.
    state.answered.wait_until(lock, until, [&] {
        const auto waited = Clock::now();
        return std::all_of(questions.begin(), questions.end(), [&](const auto& question) {
            return question->answer.has_value() || waited >= question->asked + within;
        });
    });
    std::vector<std::optional<PathFacts>> answers;
    answers.reserve(questions.size());
    for (const auto& question : questions)
        answers.push_back(question->answer);
    return answers;
}

bool allAnswered(const std::vector<std::optional<PathFacts>>& facts)
{
    return std::all_of(facts.begin(), facts.end(), [](const auto& f) { return f.has_value(); });
}

int waiting()
{
    Waiting& state = waitingQuestions();
    const std::lock_guard lock(state.mutex);
    return static_cast<int>(state.questions.size());
}

} // namespace FileSystemProbe
