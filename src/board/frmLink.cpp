/*
 * A dialog for the text of a link. GO opens what is typed, and OK checks the text against room
 * before keeping it for link(). Cancel rejects and leaves link() as it was.
 */
#include "board/frmLink.h"
#include "board/frmTexto.h"

#include "common/CodePage.h"
#include "language/SetLanguageInForm.h"
#include "platform/Named.h"
#include "platform/ShellOpen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace quorvel {

frmLink::frmLink(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLink"));
    setWindowTitle(QStringLiteral("Link"));
    auto *layout = new QVBoxLayout(this);
    auto *frame = named<QGroupBox>("Frame1", QStringLiteral("Link to site, image or file in the web:"), this);
    auto *row = new QHBoxLayout(frame);
    txtLink = named<QLineEdit>("txtLink", frame);
    txtLink->setMinimumWidth(300);
    // The whole text, however long: OK says when the strat cannot hold it, rather than a cut
    // at the box's usual 32,767 characters without a word.
    txtLink->setMaxLength(std::numeric_limits<int>::max());
    cmdGO = named<QPushButton>("cmdGO", QStringLiteral("GO"), frame);
    row->addWidget(txtLink);
    row->addWidget(cmdGO);
    layout->addWidget(frame);
    layout->addLayout(okCancelRow(this, cmdOK, cmdCancelar));
    cmdOK->setDefault(true);
    connect(cmdGO, &QPushButton::clicked, this, &frmLink::cmdGO_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        const QString typed = txtLink->text();
        // When confirmText refuses the text, the dialog stays open and nothing is stored.
        if (!confirmText(txtLink, typed, room))
            return;
        // link() gives the text after ansiRoundTrip, which may differ from what was typed.
        sLinkRet_ = ansiRoundTrip(typed);
        accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // This runs after the captions are set, so the language pack's texts replace them.
    translateWindow(this);
}

void frmLink::cmdGO_Click()
{
    // An empty box opens nothing.
    if (!txtLink->text().isEmpty())
        openLink(this, txtLink->text());
}

} // namespace quorvel
