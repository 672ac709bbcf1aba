/*
 * Provides dialogs for choosing an overview picture from the Overviews folder under the program
 * folder. OverviewChoice builds the list, a 200x200 preview, the Classic/New radio pair that
 * switches between *.src and *.jpg files, and OK/Cancel. relist refills the list and drops the
 * held picture; each selection change reads the chosen file into picture_ and tooLarge_, which
 * selectionUsable checks before OK goes on. frmNovo asks the NovoMapa callback for a slot and
 * emits setUpBoard with a NewStrat, while frmNovo2 hands back the chosen name through
 * chooseOverview.
 */
#include "shell/frmNovo.h"

#include "common/ProgramFolder.h"
#include "language/SetLanguageInForm.h"
#include "language/clsLanguagePack.h"
#include "platform/Named.h"
#include "platform/PictureFile.h"
#include "platform/Prompts.h"
#include "shell/ButtonRow.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

// Built from programFolder at each call.
QString overviewFolder() { return programFolder() + QStringLiteral("/Overviews"); }

QStringList listOverviews(const QString &pattern)
{
    QDir folder(overviewFolder());
    if (!folder.exists())
        return {};
    // Lists only files, sorted by name without regard to case; a missing folder gives an empty
    // list.
    QStringList names = folder.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // A name longer than kOverviewNameLength is left out of the list entirely.
    names.removeIf([](const QString &name) { return name.size() > kOverviewNameLength; });
    return names;
}

QString overviewPath(const QString &name)
{
    // Only a bare file name gives a path. With no selection, selectedName is empty, so this
    // returns an empty path for lstOverview_Click.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return QString();
    return overviewFolder() + u'/' + name;
}

OverviewChoice::OverviewChoice(QWidget *parent, const QString &formName, const QString &caption)
    : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);

    auto *frame1 = named<QGroupBox>("Frame1", tr("Select an overview"), this);
    lstOverview_ = named<QListWidget>("lstOverview", frame1);
    (new QVBoxLayout(frame1))->addWidget(lstOverview_);

    auto *frame2 = named<QGroupBox>("Frame2", tr("Preview"), this);
    imgOverview_ = named<QLabel>("imgOverview", frame2);
    imgOverview_->setFixedSize(200, 200);
    // Scaled contents stretch every overview to the fixed square, whatever its proportions.
    imgOverview_->setScaledContents(true);
    imgOverview_->setFrameShape(QFrame::Box);
    (new QVBoxLayout(frame2))->addWidget(imgOverview_);

    auto *frame3 = named<QGroupBox>("Frame3", tr("Game"), this);
    option0_ = new QRadioButton(tr("Classic edition"), frame3);
    option1_ = new QRadioButton(tr("New edition"), frame3);
    // Both buttons share the object name Option1 and differ only by kControlIndexProperty 0 and 1.
    // A click on either relists, even on the one already checked, which clears the selection.
    for (int i = 0; i < 2; ++i) {
        QRadioButton *option = i == 0 ? option0_ : option1_;
        option->setObjectName(QStringLiteral("Option1"));
        option->setProperty(kControlIndexProperty, i);
        connect(option, &QRadioButton::clicked, this, &OverviewChoice::relist);
    }
    // Classic is checked before the relist at the end of the constructor, so the first list holds
    // *.src files.
    option0_->setChecked(true);
    auto *frame3Layout = new QHBoxLayout(frame3);
    frame3Layout->addWidget(option0_);
    frame3Layout->addWidget(option1_);

    cmdOK_ = named<QPushButton>("cmdOK", tr("OK"), this);
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    cmdCancel_ = named<QPushButton>("cmdCancelar", tr("Cancel"), this);
    // Only OK is auto-default, so Enter goes to OK.
    cmdCancel_->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(frame1);
    top->addWidget(frame2);
    QHBoxLayout *buttons = buttonRow({cmdOK_, cmdCancel_});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame3);
    layout->addLayout(buttons);

    // A mouse press makes the row current before it selects it; the picture follows the
    // selection, which both the mouse and the arrow keys end with.
    connect(lstOverview_, &QListWidget::itemSelectionChanged, this, &OverviewChoice::lstOverview_Click);
    // A double click runs the same checks as OK.
    connect(lstOverview_, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    // Virtual calls go through lambdas: the derived form exists by the time a button is pressed.
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    translateWindow(this);
    relist();
}

QString OverviewChoice::selectedName() const
{
    const QListWidgetItem *item = lstOverview_->currentItem();
    // A row can stay current after its selection is cleared; requiring isSelected makes such a row
    // give no name.
    return item && item->isSelected() ? item->text() : QString();
}

void OverviewChoice::relist()
{
    // Signals are blocked so clearing does not run lstOverview_Click for rows that are going away;
    // the picture state is reset by hand below.
    lstOverview_->blockSignals(true);
    lstOverview_->clear();
    lstOverview_->blockSignals(false);
    imgOverview_->clear();
    picture_ = QPixmap();
    tooLarge_ = QSize();
    lstOverview_->addItems(listOverviews(option0_->isChecked() ? QStringLiteral("*.src")
                                                               : QStringLiteral("*.jpg")));
}

void OverviewChoice::lstOverview_Click()
{
    // Runs on every selection change, including to none. The picture and size are kept so
    // selectionUsable and frmNovo use them without reading the file again.
    const PictureRead read = readPicture(overviewPath(selectedName()));
    picture_ = read.picture;
    tooLarge_ = read.tooLarge;
    if (picture_.isNull())
        imgOverview_->clear();
    else
        imgOverview_->setPixmap(picture_);
}

bool OverviewChoice::selectionUsable()
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        showMessage(this, tr("You did not select an overview."));
        return false;
    }
    if (picture_.isNull()) {
        // A valid tooLarge_ means the picture was refused for its size, shown as width x height,
        // e.g. "(20000 x 15000 pixels)"; otherwise the file did not give a picture.
        showMessage(this,
                    tooLarge_.isValid() ? tr("The overview %1 is too large to load (%2 x %3 pixels).")
                                              .arg(name)
                                              .arg(tooLarge_.width())
                                              .arg(tooLarge_.height())
                                        : tr("The overview %1 is not a picture that can be shown.").arg(name),
                    QString(), MessageIcon::Critical);
        return false;
    }
    return true;
}

frmNovo::frmNovo(QWidget *parent, bool mapDefault, std::function<int()> NovoMapa)
    : OverviewChoice(parent, QStringLiteral("frmNovo"), tr("New Strat")), NovoMapa_(std::move(NovoMapa))
{
    if (mapDefault) {
        // The base constructor has already listed the classic files, so choosing New edition needs
        // a relist.
        option1(1)->setChecked(true);
        relist();
    }
}

void frmNovo::cmdOK_Click()
{
    if (!selectionUsable())
        return;
    // A missing callback is treated like a negative slot: no strat is opened.
    const int slot = NovoMapa_ ? NovoMapa_() : -1;
    if (slot < 0) {
        showMessage(this, keyedText("s0009", QStringLiteral("Too many strats open at the same time.")),
                    QString(), MessageIcon::Critical);
        return;
    }
    NewStrat strat;
    strat.slot = slot;
    strat.overview = selectedName();
    strat.overviewPath = overviewPath(strat.overview);
    strat.picture = picture();
    strat.title = keyedText("s0008", QStringLiteral("Strat")) + QString::number(slot);
    // Slot 3 gives the title "Strat3"; the caption is that title padded with blanks or cut to
    // exactly 32 characters.
    strat.caption = strat.title.leftJustified(32, u' ', true);
    // setUpBoard is emitted before accept, so receivers get the strat while the dialog is still
    // open.
    emit setUpBoard(strat);
    accept();
}

void frmNovo::cmdCancel_Click() { reject(); }

frmNovo2::frmNovo2(QWidget *parent)
    : OverviewChoice(parent, QStringLiteral("frmNovo2"), tr("Update Strat Picture"))
{
}

void frmNovo2::cmdOK_Click()
{
    if (!selectionUsable())
        return;
    sOverviewRet_ = selectedName();
    accept();
}

void frmNovo2::cmdCancel_Click()
{
    // Cancel always leaves the returned name empty.
    sOverviewRet_.clear();
    reject();
}

QString frmNovo2::chooseOverview(QWidget *owner)
{
    // The dialog lives on the stack and runs through Prompts::current; its name is read after exec
    // returns and is empty when the dialog was cancelled.
    frmNovo2 dialog(owner);
    Prompts::current().exec(dialog);
    return dialog.sOverviewRet();
}

} // namespace quorvel
