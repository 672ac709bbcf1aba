#pragma once
// Names that are not regular files, made in a test's own folder (never a system device).
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quorvel {

// Makes kind at path: "file", "pipe", "folder", "device" (1:3, as /dev/null, or 1:5, as /dev/zero,
// which never ends: root only), or "link to a " one of these, made at target. False when it
// cannot be made.
inline bool makeEntry(QString kind, const QString &path, const QString &target, unsigned minor = 3)
{
    const bool link = kind.startsWith(QLatin1String("link to a "));
    const QString at = link ? target : path;
    const QByteArray name = QFile::encodeName(at);
    kind.remove(QLatin1String("link to a "));
    const bool made = kind == "file" ? QFile(at).open(QIODevice::WriteOnly)
        : kind == "pipe"             ? ::mkfifo(name.constData(), 0600) == 0
        : kind == "folder"           ? QDir().mkdir(at)
                                     : ::geteuid() == 0 && ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, minor)) == 0;
    return made && (!link || QFile::link(target, path));
}

// What a name is and holds, and what it leads to: unchanged by a writer that left it alone.
inline QString entryState(const QString &path)
{
    struct stat l {}, t {};
    ::lstat(QFile::encodeName(path).constData(), &l);
    ::stat(QFile::encodeName(path).constData(), &t);
    return QString::asprintf("%o %lu %o %lu %lu %lld %ld", l.st_mode, l.st_ino, t.st_mode, t.st_ino, t.st_rdev,
                             qlonglong(t.st_size), t.st_mtim.tv_nsec);
}

} // namespace quorvel
