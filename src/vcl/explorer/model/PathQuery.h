#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace PathQuestions {
struct Asker;
}

// What the file system told of a path.
struct PathAnswer
{
    bool exists = false;    // it names an entry, links followed
    bool isFolder = false;  // that entry is a folder
    bool isSymLink = false; // the path itself is a link, dangling or not

    friend bool operator==(const PathAnswer&, const PathAnswer&) = default;
};

// Asks the file system about paths without ever waiting for it: each path
// on a thread of its own (status only, links followed and not; nothing is
// opened), the answers told by a signal from the event loop. A path's bytes
// are pathBytesOf() its text, so a name that is not UTF-8, as pathTextOf()
// gives it, is asked about as it is.
//
// A network share that stops answering keeps its thread waiting in the
// kernel, perhaps for ever. Its path is then remembered, by the whole
// process, as one that does not answer: whoever asks about it while that
// thread still waits is told nothing for it at once, and no second thread
// starts. The query may be destroyed while such a thread waits; the thread
// ends by itself once the share answers, telling nobody.
class PathQuery : public QObject
{
    Q_OBJECT

public:
    // Long enough for a share that answers slowly, short enough that the
    // user is told while still looking.
    static constexpr std::chrono::milliseconds answerDeadline{400};

    explicit PathQuery(QObject* parent = nullptr);
    ~PathQuery() override;
    PathQuery(const PathQuery&) = delete;
    PathQuery& operator=(const PathQuery&) = delete;

    // Asks about each path, dropping what an earlier ask still had to tell.
    // Returns at once; answered() follows from the event loop. A path still
    // waiting since someone asked before has had that much of its deadline,
    // and one whose deadline passed then is not waited for at all.
    void ask(const QStringList& paths, std::chrono::milliseconds deadline = answerDeadline);
    // Tells nothing of the last ask.
    void cancel();
    bool isAsking() const { return m_asker != nullptr; }

    // How many paths' threads still wait on the file system, those of
    // queries gone (and of PlacesReader's places) included.
    static int threadsRunning();

signals:
    // Once per ask, when every path has answered or its deadline passed,
    // whichever comes first: the answers in the order of the paths, nothing
    // for a path that did not answer in time.
    void answered(const QStringList& paths, const std::vector<std::optional<PathAnswer>>& answers);

private:
    void take(std::size_t index, const PathAnswer& answer);
    void finish();

    std::shared_ptr<PathQuestions::Asker> m_asker;
    QStringList m_paths;
    std::vector<std::optional<PathAnswer>> m_answers;
    std::vector<bool> m_waiting; // for an answer, by path
    std::size_t m_unanswered = 0;
    QTimer m_deadline;
};
