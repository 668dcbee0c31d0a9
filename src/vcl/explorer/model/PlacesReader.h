#pragma once

#include "rules/Place.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace PathQuestions {
struct Asker;
}
struct PlacesRead;

// The places at the side of the program's own Open dialog, read without the
// window's thread ever touching the file system: each of the files they come
// from on a thread of its own, then each place's folder asked about as
// PathQuery asks (one thread a path, shared by the whole process).
//
// A file is read only where it is a regular file (a named pipe, a device, a
// folder given instead give no places and are never waited on), opened
// without blocking and read to its end or to placeFileLimit, whatever its
// size claims: the mount table says 0. A file that cannot be read gives no
// places; one past the limit gives those of its whole lines within it.
//
// Any of the files may lie on a share that stopped answering (a home over
// NFS): the places of the others are told all the same once the deadline
// passes, and told again, with that file's, if it is read after all.
//
// The signals come on the reader's thread, from its event loop. The reader
// may be destroyed, or read again, while its threads still wait; they end by
// themselves, telling nobody.
class PlacesReader : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerDeadline{400};

    // Where the places come from. An empty name gives no places.
    struct Sources
    {
        QString home;
        QString userDirsFile;
        QString gtkBookmarksFile;
        QString kdePlacesFile;
        QString mountInfoFile;
    };
    // The user's, from the environment alone: $HOME, the files under
    // $XDG_CONFIG_HOME (~/.config) and $XDG_DATA_HOME (~/.local/share),
    // which count only where absolute, and this process's mount table.
    static Sources userSources();

    // What is known of a place's folder: nothing yet, there (a folder, links
    // followed), not answering within the deadline, not there or not a
    // folder.
    enum class State { Unknown, Answering, NotAnswering, Missing };
    Q_ENUM(State)

    explicit PlacesReader(QObject* parent = nullptr);
    ~PlacesReader() override;
    PlacesReader(const PlacesReader&) = delete;
    PlacesReader& operator=(const PlacesReader&) = delete;

    // Starts reading, leaving whatever an earlier read still had to tell.
    // Returns at once. The deadline holds for each file and each place.
    void read(const Sources& sources, std::chrono::milliseconds deadline = answerDeadline);

    // What was last told.
    QList<Place> places() const { return m_places; }
    State state(const QString& path) const { return m_states.value(path, State::Unknown); }
    // Whether a file of the last read is still being read.
    bool isReading() const;

    // How many files' threads are still going, those whose reader has gone
    // included. (The places' own are PathQuery::threadsRunning().)
    static int threadsRunning();

signals:
    // openDialogPlaces() of what was read, every place listed whether it is
    // there or not (placeState() tells): first once every file is read or
    // the deadline has passed, then again each time a file that comes in
    // late adds places.
    void placesRead(const QList<Place>& places);
    // A place's folder changed state: Answering or Missing once it answers,
    // NotAnswering first where its deadline passes before (at once for a
    // path already known not to answer). Never Unknown.
    void placeState(const QString& path, PlacesReader::State state);

private:
    friend struct PlacesRead;
    static constexpr std::size_t sourceCount = 4;

    void abandon();
    void sourceRead(const std::shared_ptr<PlacesRead>& read, std::size_t source,
                    const QList<Place>& places);
    void tellPlaces();
    void askAbout(const QList<Place>& places);
    void told(std::size_t index, bool isFolder);
    void checkDeadlines();
    bool setState(const QString& path, State state);

    std::chrono::milliseconds m_deadlineLength = answerDeadline;
    QString m_home;
    std::shared_ptr<PlacesRead> m_read;
    std::array<std::optional<QList<Place>>, sourceCount> m_lists;
    bool m_told = false;
    QTimer m_sourceDeadline;

    struct Asked
    {
        QString path;
        std::chrono::steady_clock::time_point until;
        bool answered = false;
    };
    std::shared_ptr<PathQuestions::Asker> m_asker;
    std::vector<Asked> m_asked;
    QTimer m_placeDeadline;

    QList<Place> m_places;
    QHash<QString, State> m_states;
    quint64 m_generation = 0; // one more at each read
};
