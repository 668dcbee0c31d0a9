/*
 * Gathers the answers to one batch of paths and tells them in a single signal. ask() puts each
 * path to PathQuestions and starts one timer for the batch; take() files answers by index, and
 * finish() runs on the last answer or when the timer fires. A set m_asker marks an ask as going
 * on.
 */
#include "PathQuery.h"

#include "PathQuestions.h"

#include <algorithm>
#include <utility>

PathQuery::PathQuery(QObject* parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &PathQuery::finish);
}

PathQuery::~PathQuery()
{
    cancel();
}

void PathQuery::ask(const QStringList& paths, std::chrono::milliseconds deadline)
{
    cancel();
    m_paths = paths;
    m_answers.assign(static_cast<std::size_t>(paths.size()), std::nullopt);
    m_unanswered = m_answers.size();
    m_asker = std::make_shared<PathQuestions::Asker>();
    m_asker->owner = this;
    m_asker->told = [this](std::size_t index, const PathAnswer& answer) { take(index, answer); };
    m_waiting.assign(m_answers.size(), true);
    const auto now = PathQuestions::Clock::now();
    auto until = now;
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        const PathQuestions::Asked asked = PathQuestions::ask(m_asker, i, paths[qsizetype(i)]);
        if (asked.notAnswering) {
            m_waiting[i] = false;
            --m_unanswered;
        } else {
            // The latest deadline counts: a path asked 300 ms ago with 400 ms allowed adds 100 ms,
            // one already past adds nothing.
            until = std::max(until, asked.since + deadline);
        }
    }
    // Told from the event loop even where nothing is left to wait for: no
    // paths, or only paths known not to answer.
    m_deadline.start(std::chrono::ceil<std::chrono::milliseconds>(until - now));
}

void PathQuery::cancel()
{
    m_deadline.stop();
    if (m_asker) {
        PathQuestions::letGo(*m_asker);
        m_asker.reset();
    }
    m_paths.clear();
    m_answers.clear();
    m_waiting.clear();
    m_unanswered = 0;
}

int PathQuery::threadsRunning()
{
    return PathQuestions::threadsRunning();
}

void PathQuery::take(std::size_t index, const PathAnswer& answer)
{
    // A second answer for a path, or one after cancel() emptied m_waiting, is dropped, so
    // m_unanswered never falls below zero.
    if (index >= m_waiting.size() || !m_waiting[index])
        return;
    m_waiting[index] = false;
    m_answers[index] = answer;
    if (--m_unanswered == 0)
        finish();
}

void PathQuery::finish()
{
    if (!m_asker)
        return;
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i])
            PathQuestions::notAnswering(m_paths[qsizetype(i)]);
    }
    // Taken out before cancel() empties them. The signal goes last, on local copies, since a slot
    // may start a new ask.
    QStringList paths = std::exchange(m_paths, {});
    std::vector<std::optional<PathAnswer>> answers = std::exchange(m_answers, {});
    cancel();
    emit answered(paths, answers);
}
