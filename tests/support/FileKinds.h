#pragma once
// Names that are not regular files, made in a test's own folder (never a system device), and
// what a name is before and after a writer had it.
#include <QDir>
#include <QFile>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quorvel {

// Makes kind at path: "file", "pipe", "folder", "device" (like /dev/null, 1:3: root only), or
// "link to a " one of these, made at target. False when it cannot be made.
inline bool makeEntry(QString kind, const QString &path, const QString &target)
{
    const bool link = kind.startsWith(QLatin1String("link to a "));
    const QString at = link ? target : path;
    const QByteArray name = QFile::encodeName(at);
    kind.remove(QLatin1String("link to a "));
    const bool made = kind == "file"     ? QFile(at).open(QIODevice::WriteOnly)
                      : kind == "pipe"   ? ::mkfifo(name.constData(), 0600) == 0
                      : kind == "folder" ? QDir().mkdir(at)
                                         : ::geteuid() == 0 && ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    return made && (!link || QFile::link(target, path));
}

// What a name is and holds, the link and what it leads to: the same after a writer that
// neither wrote, replaced nor followed it.
inline QString entryState(const QString &path)
{
    struct stat link {}, to {};
    ::lstat(QFile::encodeName(path).constData(), &link);
    ::stat(QFile::encodeName(path).constData(), &to);
    return QString::asprintf("%o %lu %o %lu %lu %lld %ld.%ld", link.st_mode, link.st_ino, to.st_mode, to.st_ino,
                             to.st_rdev, qlonglong(to.st_size), to.st_mtim.tv_sec, to.st_mtim.tv_nsec);
}

// A writer that comes to a pipe once something opens it to read: code that opened it goes on
// (and fails its test) instead of waiting for ever. Held by its node, so that the writer is let
// go at the end whatever stands at the name by then.
class PipeWriter {
public:
    explicit PipeWriter(const QString &path) : node_(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC)) {}
    ~PipeWriter()
    {
        const int reader = ::open(nodePath().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        ::close(reader);
        ::close(node_);
    }

private:
    QByteArray nodePath() const { return "/proc/self/fd/" + QByteArray::number(node_); }
    const int node_;
    std::thread writer_{[this] { ::close(::open(nodePath().constData(), O_WRONLY | O_CLOEXEC)); }};
};

} // namespace quorvel
