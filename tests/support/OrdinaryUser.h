#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>
#include <vector>

// While it lives, the whole process (all its threads) acts as an ordinary
// user, so that file permissions apply to it. Root passes every permission
// check, and some cases of the tests are about those checks: running as root,
// the process takes on the identity of "nobody" and gives its own back when
// this ends. Running as an ordinary user already, it changes nothing.
class OrdinaryUser
{
public:
    struct Ids
    {
        uid_t uid;
        gid_t gid;
    };

    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // False if the process is root and could not become an ordinary user.
    bool isActive() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    static bool runningAsRoot();
    // The user root becomes, if this system has one.
    static std::optional<Ids> standIn();

private:
    bool m_switched = false;
    std::vector<gid_t> m_groups;
    QString m_error;
};
