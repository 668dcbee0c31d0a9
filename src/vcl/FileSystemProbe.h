#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

// What the file system told of a path.
struct PathFacts
{
    bool exists = false;    // it names an entry, links followed
    bool isFolder = false;  // that entry is a folder
    bool isSymLink = false; // the path itself is a link, dangling or not
};

// Asks the file system about paths on helper threads, and waits for the
// answers no longer than a deadline.
//
// A network share that stops answering (the network dropped, the server
// restarts) blocks every call on it in the kernel until the server answers
// again; on a hard NFS mount, for ever. Asked on the window's thread, such a
// call freezes the windows; asked here, it only keeps a helper thread waiting.
// Nothing can call that thread back: it ends by itself once the share answers,
// and until then its path is taken at once for one that does not answer,
// without being asked again. Such a thread may outlive the windows: the
// process then ends when the share answers.
namespace FileSystemProbe {

// Long enough for a share that answers slowly (a few round trips over a
// distant network), short enough that a button press still feels answered.
inline constexpr std::chrono::milliseconds deadline{400};

// The facts of each path, in the order given; nothing for a path that did
// not answer within the deadline.
std::vector<std::optional<PathFacts>> ask(const QStringList& paths,
                                          std::chrono::milliseconds within = deadline);

// Whether every path of an ask() answered.
bool allAnswered(const std::vector<std::optional<PathFacts>>& facts);

// How many helper threads are still waiting on the file system.
int waiting();

} // namespace FileSystemProbe
