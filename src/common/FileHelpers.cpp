/*
 * File primitives that the program reads and writes through. Reading goes through
 * RegularFileReader: open() checks the type and size on the descriptor it opened, read() and
 * readAll() fill the caller's buffer in order, and unchanged() compares the size and modification
 * time with those open() recorded, so a file altered during the read is refused. Writing either
 * opens a descriptor with openRegularForWriting and fills it with writeFully, or replaces the file
 * whole with writeFileAtomically. Both ways refuse a target that is not a regular file, through
 * isSaveTarget.
 */
#include "common/FileHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

bool ArquivoExiste(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool PastaExiste(const QString &path)
{
    QString p = path;
    // Trailing separators are dropped but never the last character: "dir//" becomes "dir", and "/"
    // stays "/".
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    return !p.isEmpty() && QFileInfo(p).isDir();
}

bool ArquivoTemDados(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

bool RenomeiaArquivo(const QString &oldPath, const QString &newPath)
{
    // Any existing newPath, of whatever type, refuses the move, so nothing already there is
    // replaced.
    if (!ArquivoExiste(oldPath) || QFileInfo::exists(newPath))
        return false;
    return QFile::rename(oldPath, newPath);
}

RegularFileReader::~RegularFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RegularFileReader::open(const QString &path, qint64 maxBytes, FollowLinks links)
{
    error_.clear();
    // Reopening closes the earlier descriptor, so one reader can be reused without keeping a stale
    // one.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (path.isEmpty()) {
        error_ = QStringLiteral("cannot open the file");
        return false;
    }
    // O_NONBLOCK: opening a pipe must not wait for its writer. It means nothing for the
    // regular files that get past the type check.
    const QByteArray name = QFile::encodeName(path);
    int fd;
    // An open interrupted by a signal is tried again rather than reported as a failure.
    do
        fd = ::open(name.constData(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == FollowLinks::No ? O_NOFOLLOW : 0));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open the file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    // The type is tested on the descriptor itself, so the file checked is the file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = QStringLiteral("not a regular file");
        return false;
    }
    // The size is checked before any byte is read; a file of exactly maxBytes passes.
    if (st.st_size > maxBytes) {
        ::close(fd);
        error_ = QStringLiteral("the file is too large");
        return false;
    }
    fd_ = fd;
    size_ = st.st_size;
    // The modification time is kept only for unchanged() to compare with later.
    mtimeSec_ = st.st_mtim.tv_sec;
    mtimeNsec_ = st.st_mtim.tv_nsec;
    return true;
}

bool RegularFileReader::read(char *to, qint64 n)
{
    if (fd_ < 0) {
        if (error_.isEmpty())
            error_ = QStringLiteral("the file is not open");
        return false;
    }
    while (n > 0) {
        const ssize_t got = ::read(fd_, to, static_cast<std::size_t>(n));
        // An interrupted read has moved nothing and is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error_ = QStringLiteral("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // End of file before n bytes means the file is now shorter than the bytes asked for.
        if (got == 0) {
            error_ = QStringLiteral("the file shrank while it was read");
            return false;
        }
        to += got;
        n -= got;
    }
    return true;
}

bool RegularFileReader::rewind()
{
    // lseek returns the new offset, so 0 is the only success.
    if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) == 0)
        return true;
    error_ = QStringLiteral("cannot read the file again");
    return false;
}

bool RegularFileReader::unchanged()
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        error_ = QStringLiteral("cannot read the file");
        return false;
    }
    // Size is compared first: when open saw 100 bytes and fstat now says 90, the reason given is
    // that it shrank, even if the time changed too.
    if (st.st_size != size_)
        error_ = st.st_size < size_ ? QStringLiteral("the file shrank while it was read")
                                    : QStringLiteral("the file grew while it was read");
    else if (st.st_mtim.tv_sec != mtimeSec_ || st.st_mtim.tv_nsec != mtimeNsec_)
        error_ = QStringLiteral("the file changed while it was read");
    else
        return true;
    return false;
}

bool RegularFileReader::readAll(QByteArray &out)
{
    // The buffer is sized from what open() saw, not from the file's current size.
    QByteArray bytes(static_cast<qsizetype>(size_), Qt::Uninitialized);
    if (!read(bytes.data(), size_))
        return false;
    // One byte past the size: a file holding more than its size said (one that grew, or a
    // kernel file that reports 0) is as torn as one that shrank.
    char extra = 0;
    ssize_t n;
    do
        n = ::read(fd_, &extra, 1);
    while (n < 0 && errno == EINTR);
    // Any result but 0 (end of file) fails the read.
    if (n != 0) {
        error_ = QStringLiteral("the file grew while it was read");
        return false;
    }
    if (!unchanged())
        return false;
    out = std::move(bytes);
    return true;
}

int RegularFileReader::release()
{
    // fd_ becomes -1, so the destructor no longer closes the descriptor; the caller now owns it.
    return std::exchange(fd_, -1);
}

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray &out, QString *error, FollowLinks links)
{
    RegularFileReader reader;
    if (reader.open(path, maxBytes, links) && reader.readAll(out))
        return true;
    if (error)
        *error = reader.error();
    return false;
}

namespace {
QString notRegularText()
{
    return QStringLiteral("It is not a regular file (a folder, a pipe, a socket or a device), so it is left as it is.");
}
} // namespace

bool isSaveTarget(const QString &path, QString *error)
{
    struct stat st {};
    // stat follows links. An empty path, or one stat cannot find, counts as a place a new file may
    // be made.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    if (error)
        *error = notRegularText();
    return false;
}

int openRegularForWriting(const QString &path, int flags, FollowLinks links, QString *error, int mode)
{
    // The first check runs before the open, so a device found at the path is never opened.
    if (!isSaveTarget(path, error))
        return -1;
    // O_NONBLOCK: a pipe put under the name since the check is not waited on. It means nothing
    // for the regular files that get past the second check.
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags
                                          | (links == FollowLinks::No ? O_NOFOLLOW : 0),
                    mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // The second check, on the opened descriptor, catches a non-regular file put in place after
    // the first check.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = notRegularText();
        return -1;
    }
    return fd;
}

int writeFully(int fd, const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 with bytes still left is reported as ENOSPC, so the caller always
        // gets a non-zero code.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

void ignoreFileSizeSignal()
{
    // The setting is process-wide and covers writes from every thread.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!isSaveTarget(path, error))
        return false;
    // Unbuffered, and written until every byte is in: past the file-size limit or on a full
    // disk a write is cut short without an error, and a buffered QSaveFile would commit the
    // torn file. The next write reports the reason.
    QSaveFile file(path);
    // Unbuffered, so each write below reaches the temporary file and its count is the real count.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += n;
        }
        // Without commit, QSaveFile drops its temporary file and the old file stays as it was.
        if (done == bytes.size() && file.commit())
            return true;
    }
    if (error)
        *error = file.errorString().isEmpty() ? QStringLiteral("cannot write the file") : file.errorString();
    return false;
}

} // namespace quorvel
