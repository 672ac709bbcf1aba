#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

SingleInstance::SingleInstance(const QString &name)
    : name_(name)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isPrivateFolder(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString SingleInstance::instanceFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (isPrivateFolder(runtime))
        return runtime;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return {};
    const QString own = data + QStringLiteral("/instance");
    if (QDir().mkpath(own) && !isPrivateFolder(own))
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return isPrivateFolder(own) ? own : QString();
}

namespace {
QString instanceFile(const QString &name, const char *suffix)
{
    const QString folder = SingleInstance::instanceFolder();
    if (folder.isEmpty())
        return {};
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return folder + u'/' + name + u'-' + user + QLatin1String(suffix);
}
} // namespace

QString SingleInstance::lockPath() const
{
    return instanceFile(name_, ".lock");
}

QString SingleInstance::activationRequestPath(const QString &name)
{
    return instanceFile(name, ".raise");
}

namespace {
// Removes the lock at path when no process holds it. QLockFile's holder keeps an exclusive flock on
// its lock for as long as it runs, so a lock that can be flocked was left by a process that is
// gone, whatever it holds; one that is held is never removed.
bool removeUnheldLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto openLock = [&name] { return ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); };
    int fd = openLock();
    if (fd < 0 && errno == EACCES && ::chmod(name.constData(), 0600) == 0) // a lock of ours that we cannot read
        fd = openLock();
    if (fd < 0)
        return false;
    struct stat held {}, named {};
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
                         && ::lstat(name.constData(), &named) == 0 && named.st_ino == held.st_ino
                         && named.st_dev == held.st_dev && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}
} // namespace

bool SingleInstance::isFirst()
{
    if (lock_)
        return first_;
    const QString path = lockPath();
    // The folder is private: whatever stands at the lock's names and is no lock of ours (a link, a
    // pipe that would be read for ever, a device, another user's file) goes. A folder stays, and
    // then there is nowhere safe to lock: run rather than never start.
    if (path.isEmpty() || !replaceStrayEntry(path) || !replaceStrayEntry(path + QStringLiteral(".rmlock"))) {
        first_ = true;
        return first_;
    }
    lock_ = std::make_unique<QLockFile>(path);
    // Never stale by age: the running instance may run for days. A lock whose process is gone, or
    // is another program, is taken over by QLockFile; one that names no process at all (empty, or
    // any other text) is taken over here, unless a running start holds it.
    lock_->setStaleLockTime(0);
    first_ = lock_->tryLock(0);
    qint64 pid = 0;
    QString host, app;
    if (!first_ && lock_->error() == QLockFile::LockFailedError && !lock_->getLockInfo(&pid, &host, &app)
        && removeUnheldLock(path))
        first_ = lock_->tryLock(0);
    if (first_)
        QFile::remove(activationPath()); // an old request is not for this instance
    return first_;
}

bool replaceStrayEntry(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1)
        return true;
    return !S_ISDIR(st.st_mode) && ::unlink(name.constData()) == 0;
}

void SingleInstance::requestActivation() const
{
    const QString path = activationPath();
    if (path.isEmpty() || !replaceStrayEntry(path))
        return;
    // Never through a link, never into a pipe: only the request's own byte is written.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The file's presence is the request; its byte only makes it a non-empty file.
    struct stat st {};
    ssize_t written = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        written = ::write(fd, "1", 1);
    ::close(fd);
    Q_UNUSED(written);
}

bool SingleInstance::takeActivationRequest(const QString &path)
{
    return !path.isEmpty() && QFile::exists(path) && QFile::remove(path);
}

} // namespace quorvel
