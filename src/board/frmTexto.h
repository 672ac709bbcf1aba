#pragma once
// "Insert Text": the small dialog in which board texts, marker infos and new texts are typed.
// text() is the text OK confirmed, as the strat file keeps it; after Cancel and the close box
// it is empty.

#include "document/StratFile.h"

#include <QDialog>

class QPlainTextEdit;
class QHBoxLayout;
class QPushButton;

namespace quorvel {

// The OK and Cancel row of the small dialogs (objectNames cmdOK and cmdCancelar).
QHBoxLayout *okCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel);

class frmTexto : public QDialog {
    Q_OBJECT
public:
    explicit frmTexto(QWidget *parent = nullptr);

    QPlainTextEdit *txtTexto = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancelar = nullptr;

    const QString &text() const { return sTextoRet_; }
    // The bytes the text may take in the strat (BoardDocument::textRoom).
    qint64 room = kMaxStratTextBytes;

private:
    QString sTextoRet_;
};

// Whether text may go into the strat: true when the file holds every character of it, or when
// the user, told which characters the file saves as '?', keeps it so; false to change it.
bool keepTextForFile(QWidget *owner, const QString &text);

// Whether text fits the strat: at most the bytes a text holds and at most `room` (the bytes
// the strat's other texts leave). Otherwise the user is told why, and false: it is to be
// changed, as a save would refuse it.
bool textFitsStrat(QWidget *owner, const QString &text, qint64 room);

// OK in the text, marker and link boxes: true when `typed` may be kept (textFitsStrat, then
// keepTextForFile); otherwise the focus goes back to `box`, which keeps what was typed, to
// change it.
bool confirmText(QWidget *box, const QString &typed, qint64 room);

// Shows frmTexto with text through Prompts: the confirmed text, or "" when nothing was
// confirmed. `room` as for textFitsStrat.
QString askText(QWidget *owner, const QString &text, qint64 room);

} // namespace quorvel
