/*
 * Builds a version-check dialog that shows the local and server version numbers, a status line and
 * a release history list, and fills them from an UpdateSource through Inet1. The constructor lays
 * out the widgets and, when the source is enabled, asks for the current version and the history at
 * once. fetched tells the replies apart by their path. A server version newer than the local one
 * chains a third request for the download address, so pending_ counts the replies still due and
 * oneDone emits checkFinished when it reaches zero. setStatus keeps status_ and the label in step,
 * and a click on the label opens downloadAddress, which is empty unless the status is Newer.
 */
#include "shell/frmUpdate.h"

#include "board/frmLink.h"
#include "language/SetLanguageInForm.h"
#include "platform/Named.h"
#include "platform/Prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvel {

namespace {
// Request paths on the update server; fetched compares a reply's path with the first three to know
// which reply it holds, and kForum serves only as the fallback download page.
const QString kCurrentVersion = QStringLiteral("/currentversion.txt");
const QString kWhere = QStringLiteral("/where.txt");
const QString kVersions = QStringLiteral("/versions.txt");
const QString kForum = QStringLiteral("/viewforum.php?f=9");
} // namespace

frmUpdate::frmUpdate(QWidget *parent, const UpdateSource &source) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Version Check"));

    auto *versions = named<QGroupBox>("Frame1", QStringLiteral("Versions"), this);
    auto *label1 = named<QLabel>("Label1", QStringLiteral("Your Version:"), versions);
    auto *label2 = named<QLabel>("Label2", QStringLiteral("Server Version:"), versions);
    Text1 = named<QLineEdit>("Text1", versions);
    Text1->setReadOnly(true);
    Text2 = named<QLineEdit>("Text2", versions);
    Text2->setReadOnly(true);
    auto *grid = new QGridLayout(versions);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(Text2, 1, 1);

    auto *statusFrame = named<QGroupBox>("Frame2", QStringLiteral("Status"), this);
    Label3 = named<ClickLabel>("Label3", statusFrame);
    Label3->setWordWrap(true);
    Label3->setMinimumHeight(36);
    (new QVBoxLayout(statusFrame))->addWidget(Label3);

    List1 = named<QListWidget>("List1", this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(versions);
    layout->addWidget(statusFrame);
    layout->addWidget(List1, 1);
    resize(360, 380);

    translateWindow(this);
    Text1->setText(localVersionText());

    // Connected before any fetch goes out, so no reply reaches the dialog unhandled.
    Inet1 = named<UpdateClient>("Inet1", source, this);
    connect(Inet1, &UpdateClient::fetched, this, &frmUpdate::fetched);
    connect(Label3, &ClickLabel::clicked, this, &frmUpdate::Label3_Click);
    // Without a server no request is made and pending_ is never set here, so checkFinished does
    // not come from this path.
    if (!source.enabled()) {
        setStatus(Status::NoServer);
        return;
    }
    setStatus(Status::Checking);
    // Two replies are due now; a newer server version adds the address request, so a check that
    // finds an update ends after three calls to oneDone.
    pending_ = 2;
    Inet1->fetch(kCurrentVersion);
    Inet1->fetch(kVersions);
}

void frmUpdate::fetched(const QString &path, bool ok, const QString &body)
{
    if (path == kCurrentVersion) {
        // Trimmed and cut to 32 characters; a failed request clears the field.
        Text2->setText(ok ? body.trimmed().left(32) : QString());
        if (!ok || !isVersionText(body)) {
            setStatus(Status::Failed);
        } else if (isNewerVersion(localVersionText(), body)) {
            // The status waits for the download address so that a click has somewhere to go.
            ++pending_;
            Inet1->fetch(kWhere);
        } else {
            setStatus(Status::Current);
        }
    } else if (path == kWhere) {
        const QUrl url(body.trimmed());
        // A failed reply or one that is not a web address leaves where_ empty, and downloadAddress
        // then falls back to the forum page, so Newer is shown either way.
        where_ = ok && isWebAddress(url) ? url : QUrl();
        Label3->setToolTip(shownText(where_.toString()));
        setStatus(Status::Newer);
    } else if (path == kVersions) {
        // A history has a line per release; a reply of more lines is no history (the body cap
        // alone lets through 262,144 rows, a third of a second and 80 MB for the list).
        constexpr qsizetype maxEntries = 10000;
        const QStringList entries = ok ? splitHistory(body) : QStringList();
        if (entries.size() <= maxEntries) {
            List1->addItems(entries);
        } else {
            // Said in the history's place, wrapped to the list's width (entries would scroll).
            List1->setWordWrap(true);
            List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The limit is formatted for the user's locale, such as 10,000 in English.
            List1->addItem(historyTooLongText().arg(QLocale().toString(maxEntries)));
        }
    }
    oneDone();
}

void frmUpdate::oneDone()
{
    if (--pending_ == 0)
        emit checkFinished();
}

void frmUpdate::setStatus(Status status)
{
    status_ = status;
    // Only Newer looks like a link, with a pointing hand and an underline; every other status
    // takes both away again.
    const bool link = status == Status::Newer;
    Label3->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QFont font = Label3->font();
    font.setUnderline(link);
    Label3->setFont(font);
    switch (status) {
    case Status::Checking: Label3->setText(checkingText()); break;
    case Status::Newer: Label3->setText(downloadText()); break;
    case Status::Current: Label3->setText(currentText()); break;
    case Status::Failed: Label3->setText(couldNotCheckText()); break;
    case Status::NoServer: Label3->setText(noServerText()); break;
    }
}

QUrl frmUpdate::downloadAddress() const
{
    if (status_ != Status::Newer)
        return QUrl();
    if (!where_.isEmpty())
        return where_;
    return UpdateSource{Inet1->source().server}.address(kForum);
}

void frmUpdate::Label3_Click()
{
    const QUrl url = downloadAddress();
    if (isWebAddress(url))
        shellOpener()(url);
}

} // namespace quorvel
