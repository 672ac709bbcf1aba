/*
 * Builds the Insert Text dialog and the checks that any typed text must pass before it enters a
 * strat. OK runs confirmText, which first asks textFitsStrat whether the text's encoded bytes fit
 * both the limit for one text and the room the strat's other texts leave. It then asks
 * keepTextForFile whether characters that Windows-1252 cannot hold may be saved as '?'. Only when
 * both pass is the text stored and the dialog accepted. askText sets room and the starting text
 * before showing the dialog, so the check on OK uses the caller's room.
 */
#include "board/frmTexto.h"

#include "common/CodePage.h"
#include "document/StratFile.h"
#include "language/SetLanguageInForm.h"
#include "language/clsLanguagePack.h"
#include "platform/Named.h"
#include "platform/Prompts.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

frmTexto::frmTexto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTexto"));
    setWindowTitle(QStringLiteral("Insert Text"));
    auto *layout = new QVBoxLayout(this);
    txtTexto = named<QPlainTextEdit>("txtTexto", this);
    // The sizes are twips divided by 15, so 3615 by 1215 twips gives 241 by 81 pixels.
    txtTexto->setFixedSize(3615 / 15, 1215 / 15);
    // Tab moves the focus on to the buttons instead of typing a tab into the text.
    txtTexto->setTabChangesFocus(true);
    layout->addWidget(txtTexto);
    layout->addLayout(okCancelRow(this, cmdOK, cmdCancelar));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        const QString typed = txtTexto->toPlainText();
        if (!confirmText(txtTexto, typed, room))
            return;
        // The stored text is the text as the file will read it back, so text() agrees with what a
        // save writes.
        sTextoRet_ = ansiRoundTrip(typed);
        accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        // Cleared so that text() reports nothing confirmed after Cancel.
        sTextoRet_.clear();
        reject();
    });
    translateWindow(this);
}

QHBoxLayout *okCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    ok = named<QPushButton>("cmdOK", QStringLiteral("OK"), dialog);
    cancel = named<QPushButton>("cmdCancelar", QStringLiteral("Cancel"), dialog);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

bool keepTextForFile(QWidget *owner, const QString &text)
{
    const QStringList lost = notInAnsi(text);
    if (lost.isEmpty())
        return true;
    // Said before anything is lost: the file format has room for Windows-1252 only.
    const QString question =
        keyedText("ansi01", QStringLiteral("A strat file cannot hold these characters; each will be saved as \"?\":\n"
                                           "%1\n\nKeep the text like this? If not, you can change it."))
            .arg(lost.join(u' '));
    return askYesNo(owner, question, QString(), MessageIcon::Warning);
}

bool textFitsStrat(QWidget *owner, const QString &text, qint64 room)
{
    // Counted after conversion to the file's single-byte encoding, so both limits compare with
    // what the file stores.
    const qint64 bytes = toAnsi(text).size();
    // why stays empty when both limits hold. The limit for one text is tested first, so a text
    // over it gets that message even when room is smaller still. In the second message the total
    // is the bytes the other texts use (kMaxStratTextBytes - room) plus this text's bytes.
    QString why;
    if (bytes > kMaxTextBytes)
        why = keyedText("ansi02", QStringLiteral("A strat file holds at most %1 characters in a text, and this one "
                                                 "has %2. Shorten it to keep it."))
                  .arg(QLocale().toString(kMaxTextBytes), QLocale().toString(bytes));
    else if (bytes > room)
        why = keyedText("ansi03", QStringLiteral("With this text, the strat's texts, links and markers would hold "
                                                 "%1 characters, more than the %2 a strat file holds. Shorten it "
                                                 "to keep it."))
                  .arg(QLocale().toString(kMaxStratTextBytes - room + bytes), QLocale().toString(kMaxStratTextBytes));
    if (why.isEmpty())
        return true;
    showMessage(owner, why, QString(), MessageIcon::Warning);
    return false;
}

bool confirmText(QWidget *box, const QString &typed, qint64 room)
{
    // The messages are parented to the dialog that holds the box, so they appear over it.
    QWidget *dialog = box->window();
    // Size is checked first, so a text that is too long is refused without asking about lost
    // characters.
    if (textFitsStrat(dialog, typed, room) && keepTextForFile(dialog, typed))
        return true;
    box->setFocus();
    return false;
}

QString askText(QWidget *owner, const QString &text, qint64 room)
{
    // A dialog on the stack: room must be set before exec, because the OK handler reads it.
    frmTexto dialog(owner);
    dialog.room = room;
    dialog.txtTexto->setPlainText(text);
    // Selecting all lets the first keystroke replace the old text.
    dialog.txtTexto->selectAll();
    // Any result but Accepted, including the close box, gives an empty string.
    return Prompts::current().exec(dialog) == QDialog::Accepted ? dialog.text() : QString();
}

} // namespace quorvel
