#include "OrdinaryUser.h"

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

bool OrdinaryUser::runningAsRoot()
{
    return ::geteuid() == 0;
}

std::optional<OrdinaryUser::Ids> OrdinaryUser::standIn()
{
    const passwd* entry = ::getpwnam("nobody");
    if (!entry || entry->pw_uid == 0)
        return std::nullopt;
    return Ids{entry->pw_uid, entry->pw_gid};
}

// The C library applies each of these calls to every thread of the process,
// so threads Qt started earlier (the file dialog's) act as the user too.
OrdinaryUser::OrdinaryUser()
{
    if (!runningAsRoot())
        return;
    const std::optional<Ids> user = standIn();
    if (!user) {
        m_error = QStringLiteral("this system has no user \"nobody\"");
        return;
    }
    const int count = ::getgroups(0, nullptr);
    m_groups.resize(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0 && ::getgroups(count, m_groups.data()) != count)
        m_groups.clear();
    if (::setgroups(1, &user->gid) != 0 || ::setresgid(user->gid, user->gid, 0) != 0 ||
        ::setresuid(user->uid, user->uid, 0) != 0) {
        m_error = QStringLiteral("cannot act as \"nobody\": %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        // Back to root; where even that fails, say so beside the first fault.
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
            m_error += QStringLiteral(", nor return to root");
        ::setgroups(m_groups.size(), m_groups.data());
        return;
    }
    m_switched = true;
}

OrdinaryUser::~OrdinaryUser()
{
    if (!m_switched)
        return;
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
        ::setgroups(m_groups.size(), m_groups.data()) != 0)
        qFatal("could not become root again: %s", std::strerror(errno));
    // Changing the user made the process undumpable, which hides /proc/self
    // from it and from the leak checker's thread stopper.
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}
