/*
 * Decides whether a link text may be opened without asking, and opens it through a replaceable
 * opener. classifyLink parses the text: a web link with a host, a mail link using only plain
 * fields, or a local file of a viewing-only type is Open, any other valid URL is Ask, and empty or
 * invalid text is Nothing. openLink asks the user on Ask, showing the shortened text, then passes
 * the URL to shellOpener.
 */
#include "platform/ShellOpen.h"

#include "platform/Prompts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrlQuery>

namespace quorvel {

std::function<bool(const QUrl &)> &shellOpener()
{
    // The static is returned by reference so it can be reassigned. By default it is
    // QDesktopServices::openUrl.
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

namespace {

// A mail link fills in a message; any field beyond these (attach=, attachment=, ...) may make
// the mail program pick up a local file.
bool plainMailLink(const QUrl &url)
{
    static const QStringList fields = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                       QStringLiteral("subject"), QStringLiteral("body")};
    // Field names are trimmed and lower-cased first, so "Subject" and " to" pass. A link with no
    // query at all is plain.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        if (!fields.contains(item.first.trimmed().toLower()))
            return false;
    return true;
}

// Types whose handlers only show the file. SVG pictures may carry scripts.
bool documentType(const QMimeType &type)
{
    const QString name = type.name();
    if (name == QLatin1String("image/svg+xml") || name == QLatin1String("image/svg+xml-compressed"))
        return false;
    return name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("video/"))
           || name.startsWith(QLatin1String("audio/")) || name == QLatin1String("application/pdf")
           || name == QLatin1String("text/plain");
}

bool documentFile(const QString &path)
{
    const QFileInfo info(path);
    // Folders, anything that is not a file, and executable files are never opened unasked.
    if (!info.isFile() || info.isExecutable())
        return false;
    return documentType(QMimeDatabase().mimeTypeForFile(info));
}

} // namespace

LinkTarget classifyLink(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    // fromUserInput turns a bare host name into an http link and an absolute path into a file
    // link.
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    bool plain = false;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        plain = !url.host().isEmpty();
    else if (scheme == QLatin1String("mailto"))
        plain = plainMailLink(url);
    else if (url.isLocalFile())
        plain = url.host().isEmpty() && documentFile(url.toLocalFile());
    return {plain ? LinkSafety::Open : LinkSafety::Ask, url};
}

void openLink(QWidget *owner, const QString &text)
{
    const LinkTarget target = classifyLink(text);
    if (target.safety == LinkSafety::Nothing)
        return;
    if (target.safety == LinkSafety::Ask
        && !askYesNo(owner,
                     QStringLiteral("This link does not lead to a web page or a document:\n%1\n\nOpen it anyway?")
                         .arg(shownText(text.trimmed())),
                     QStringLiteral("Link"), MessageIcon::Warning))
        return;
    // The opener's result is not used: a failed open shows nothing.
    shellOpener()(target.url);
}

} // namespace quorvel
