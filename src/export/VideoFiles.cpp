/*
 * Keeps the scratch folder that a video export works in, names the frame files written there and
 * deletes the frame, sound and movie files left behind, each by a file-name pattern. It writes and
 * reads files there without going through a symbolic link, and moves a finished file onto the
 * user's chosen target. A move is a plain rename when source and target share a file system;
 * otherwise the bytes are copied into the target through QSaveFile and the source is removed.
 * Callers take the folder from videoWorkFolder first; an empty folder makes each delete function
 * do nothing.
 */
#include "export/VideoFiles.h"

#include "common/FileHelpers.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Removes every entry of folder whose name matches the glob, directories excepted. An empty folder
// returns at once: QDir("") would stand for the current directory, so the patterns would otherwise
// delete files there.
void deleteMatching(const QString &folder, const QString &pattern)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // Hidden and System widen the listing to dot files and to special entries (links, pipes), so
    // anything matching the pattern is removed, not only plain files.
    const auto all = QDir::Files | QDir::System | QDir::Hidden;
    for (const QString &name : dir.entryList({pattern}, all))
        QFile::remove(dir.filePath(name));
}

} // namespace

// Returns an empty string when the folder cannot be made or is a link, and the delete functions
// then touch nothing.
QString videoWorkFolder()
{
    const QString folder = writableFolder() + QStringLiteral("/video");
    // A real folder only: what a recording leaves there is deleted by name (every "*.bmp"), which
    // must not reach into a folder a link leads to.
    if (!QDir().mkpath(folder) || QFileInfo(folder).isSymLink())
        return QString();
    return folder;
}

// Four digits at least, zero-padded: 7 gives "0007.bmp" and 123 gives "0123.bmp", so names sort in
// frame order up to 9999; 12345 gives "12345.bmp".
QString frameFileName(int number)
{
    return QStringLiteral("%1.bmp").arg(number, 4, 10, QLatin1Char('0'));
}

void deleteFrameFiles(const QString &folder) { deleteMatching(folder, QStringLiteral("*.bmp")); }
void deleteSoundFiles(const QString &folder) { deleteMatching(folder, QStringLiteral("*.wav")); }

// Removes tempmovie and combined under any extension.
void deleteMovieFiles(const QString &folder)
{
    deleteMatching(folder, QStringLiteral("tempmovie.*"));
    deleteMatching(folder, QStringLiteral("combined.*"));
}

// Creates a new file at path and fails when anything, a link included, is already there: O_EXCL
// refuses an existing name and O_NOFOLLOW refuses a link as the last part. error is written
// without a check, so it must not be null. When a write or the close fails, the file is unlinked,
// so a failed call leaves no partial file behind.
bool writeOwnFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (const int failed = writeFully(fd, bytes.constData(), bytes.size()); failed != 0) {
        *error = QString::fromLocal8Bit(std::strerror(failed));
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    if (::close(fd) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(name.constData());
        return false;
    }
    return true;
}

// Reads at most maxBytes through readRegularFile with FollowLinks::No; the returned bytes are what
// readRegularFile filled in, and a problem is reported through *error.
QByteArray readOwnFile(const QString &path, qint64 maxBytes, QString *error)
{
    QByteArray bytes;
    readRegularFile(path, maxBytes, bytes, error, FollowLinks::No);
    return bytes;
}

// Empty when isSaveTarget accepts path, otherwise its reason.
QString saveTargetProblem(const QString &path)
{
    QString problem;
    return isSaveTarget(path, &problem) ? QString() : problem;
}

// Checks the target first. When the target is a link, the file the link leads to is replaced and
// the link stays in place. rename fails with EXDEV across file systems; only then are the bytes
// copied through replaceFileWith and the source removed. Any other rename error is reported as is,
// and the copy can be cut short through stop.
bool moveFileInto(const QString &source, const QString &target, QString *error, const std::atomic<bool> *stop)
{
    const QString problem = saveTargetProblem(target);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    const QString resolved = QFileInfo(target).isSymLink() ? QFileInfo(target).canonicalFilePath() : target;
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(resolved).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!replaceFileWith(resolved, source, error, stop))
        return false;
    QFile::remove(source);
    return true;
}

// Compares the text after the last dot, lowercased: "show.M3U8" gives "m3u8", which matches.
bool writesSideFiles(const QString &path)
{
    static const QStringList kinds = {QStringLiteral("m3u8"), QStringLiteral("m3u"), QStringLiteral("mpd"),
                                      QStringLiteral("ism"), QStringLiteral("f4m"), QStringLiteral("ts.m3u8")};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

bool isAviName(const QString &path) { return path.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive); }

// Copies source over target through QSaveFile, which writes to a temporary file and replaces
// target only on commit. Any failure or a stop cancels the write, so target keeps its old
// contents.
bool replaceFileWith(const QString &target, const QString &source, QString *error, const std::atomic<bool> *stop)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    // Unbuffered, and each piece written until it is all in: a write cut short (a file-size
    // limit, a full disk) then fails with its reason instead of committing a torn file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = out.errorString();
        return false;
    }
    // The copy goes in pieces of 1 MiB, and stop is checked once per piece.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        // A read of 0 bytes is the end of source.
        if (n == 0)
            break;
        if (stop && *stop) {
            *error = QStringLiteral("Stopped");
            out.cancelWriting();
            return false;
        }
        for (qint64 done = 0; done < n;) {
            const qint64 written = out.write(buffer.constData() + done, n - done);
            if (written <= 0) {
                *error = out.errorString();
                out.cancelWriting();
                return false;
            }
            done += written;
        }
    }
    // A failed commit discards the temporary file and leaves target as it was.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

// Swaps only the last suffix for ".avi": "/m/clip.final.mp4" gives "/m/clip.final.avi". When that
// name exists, " (2)", " (3)" and so on are tried. The loop ends at " (999)" and returns that name
// whether or not it exists.
QString aviBeside(const QString &target)
{
    const QFileInfo info(target);
    const QString base = info.dir().filePath(info.completeBaseName());
    QString name = base + QStringLiteral(".avi");
    for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n)
        name = base + QStringLiteral(" (%1).avi").arg(n);
    return name;
}

} // namespace quorvel
