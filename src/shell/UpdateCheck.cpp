/*
 * Implements the version texts, the version comparison, history splitting, server addresses and
 * the fetch client. The version comes from build macros, and the server from the environment or
 * the build, with zeros and an empty server when the build sets neither. A fetched version counts
 * only when the whole trimmed text parses as one. UpdateClient builds each request from
 * UpdateSource::address and the source's limits, and turns HttpFetch's finished signal into one
 * fetched signal. A disabled source queues a failed one instead.
 */
#include "shell/UpdateCheck.h"

#include "language/clsLanguagePack.h"

#include "platform/HttpFetch.h"

#include <QVersionNumber>

#ifndef QUORVEL_VERSION_MAJOR
// With no version from the build the texts read "0.00" and "0.0".
#define QUORVEL_VERSION_MAJOR 0
#define QUORVEL_VERSION_MINOR 0
#define QUORVEL_VERSION_PATCH 0
#endif
#ifndef QUORVEL_UPDATE_SERVER
// An empty server leaves UpdateSource::server empty, so enabled() is false and every fetch reports
// failure.
#define QUORVEL_UPDATE_SERVER ""
#endif

namespace quorvel {

namespace {
// A version file, an address or a history is small; anything larger is not one of them.
constexpr qint64 kMaxBody = 256 * 1024;
} // namespace

QString aboutVersionText()
{
    // Minor and patch are joined with no dot between them: 4, 0, 0 gives "4.00" and 4, 1, 2 gives
    // "4.12".
    return QString::number(QUORVEL_VERSION_MAJOR) + QLatin1Char('.') + QString::number(QUORVEL_VERSION_MINOR)
           + QString::number(QUORVEL_VERSION_PATCH);
}

QString localVersionText()
{
    // The patch is left out, so the server's text is compared against major and minor only.
    return QString::number(QUORVEL_VERSION_MAJOR) + QLatin1Char('.') + QString::number(QUORVEL_VERSION_MINOR);
}

namespace {
QVersionNumber wholeVersion(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype suffix = 0;
    const QVersionNumber v = QVersionNumber::fromString(t, &suffix);
    // fromString stops at the first character that is not part of a version and reports where. The
    // version is kept only when it used the whole text: "4.1" stops at 3 of 3 and is kept,
    // "4.1beta" stops at 3 of 7 and gives a null version.
    return suffix == t.size() ? v : QVersionNumber();
}
} // namespace

bool isVersionText(const QString &fetched)
{
    return !wholeVersion(fetched).isNull();
}

bool isNewerVersion(const QString &local, const QString &fetched)
{
    const QVersionNumber theirs = wholeVersion(fetched);
    const QVersionNumber ours = wholeVersion(local);
    // Segments are compared as numbers, so 4.9 against 4.10 is 9 < 10 and the fetched version is
    // newer. An unreadable text on either side gives false.
    return !theirs.isNull() && !ours.isNull() && QVersionNumber::compare(ours, theirs) < 0;
}

QStringList splitHistory(const QString &body)
{
    QStringList entries = body.split(QLatin1Char('\n'));
    if (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    for (QString &e : entries)
        if (e.endsWith(QLatin1Char('\r')))
            e.chop(1);
    return entries;
}

bool isWebAddress(const QUrl &url)
{
    // The scheme is compared in lower case, so "HTTPS" passes; an empty host rejects forms such as
    // "http:foo".
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl UpdateSource::address(const QString &path) const
{
    QUrl url = server;
    QString base = url.path();
    // Trailing slashes are removed so the join gives exactly one: server path "/u/" plus
    // "/where.txt" gives "/u/where.txt".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString tail = path.section(QLatin1Char('?'), 0, 0);
    url.setPath(base + tail);
    if (path.contains(QLatin1Char('?')))
        url.setQuery(path.section(QLatin1Char('?'), 1));
    return url;
}

UpdateSource defaultUpdateSource()
{
    UpdateSource source;
    const QByteArray env = qgetenv("QUORVEL_UPDATE_SERVER");
    // A set environment variable overrides the build setting even when it is empty, and an empty
    // or blank text turns the check off.
    const QString text = qEnvironmentVariableIsSet("QUORVEL_UPDATE_SERVER") ? QString::fromLocal8Bit(env)
                                                                             : QStringLiteral(QUORVEL_UPDATE_SERVER);
    if (!text.trimmed().isEmpty())
        source.server = QUrl(text.trimmed());
    return source;
}

UpdateClient::UpdateClient(const UpdateSource &source, QObject *parent) : QObject(parent), source_(source) {}

UpdateClient::~UpdateClient() = default;

void UpdateClient::fetch(const QString &path)
{
    if (!source_.enabled()) {
        // Same shape as a failed fetch, and never from inside the caller.
        QMetaObject::invokeMethod(this, [this, path] { emit fetched(path, false, QString()); }, Qt::QueuedConnection);
        return;
    }
    // Each fetch gets its own HttpFetch, a child of the client, with the 256 KiB body cap and the
    // source's deadline and time-out.
    auto *fetch = new HttpFetch(source_.address(path), {kMaxBody, source_.deadlineMs, source_.timeoutMs}, this);
    connect(fetch, &HttpFetch::finished, this, [this, fetch, path](bool ok, const QByteArray &body) {
        // deleteLater, not delete, because this runs inside the fetch's own signal.
        fetch->deleteLater();
        // On failure the body is always empty, whatever the fetch returned.
        emit fetched(path, ok, ok ? QString::fromUtf8(body) : QString());
    });
}

QString noticeText()
{
    // The two keyed lines are joined with a line feed, so the notice shows as two lines.
    return keyedText("s0023", QStringLiteral("A new version is available.")) + QLatin1Char('\n')
           + keyedText("s0024", QStringLiteral("Click here for details."));
}

QString downloadText()
{
    return keyedText("s0026", QStringLiteral("A new version is available for download.")) + QLatin1Char('\n')
           + keyedText("s0027", QStringLiteral("Click here to download."));
}

QString currentText()
{
    return keyedText("s0028", QStringLiteral("You have the most current release."));
}

QString couldNotCheckText()
{
    return keyedText("s0101", QStringLiteral("Could not check for a newer version."));
}

QString noServerText()
{
    return keyedText("update01", QStringLiteral("No update server is set: Quorvel cannot check for a newer version."));
}

QString historyTooLongText()
{
    // %1 is left for the caller to fill with the line limit.
    return keyedText("update02", QStringLiteral("The version history is longer than %1 lines, so it is not shown."));
}

QString checkingText()
{
    return keyedText("s0102", QStringLiteral("Checking for a newer version..."));
}

} // namespace quorvel
