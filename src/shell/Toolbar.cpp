/*
 * Builds the tool strip as one row of clickable labels: fourteen object buttons, the marker, the
 * text tool, move and chat, then a "Selected:" caption and a 32x32 preview. Every tool click goes
 * through chooseTool, which emits cancelAll first and then writes the choice into the shared
 * ProgramState. The preview is not set by the click handlers: it is redrawn from the tool state's
 * changed signal by copying the matching button's picture. Chat, a press on the strip's background
 * and a press seen by the event filter only cancel and choose nothing.
 */
#include "shell/Toolbar.h"

#include "board/IconStore.h"
#include "board/ProgramState.h"
#include "common/ProgramFolder.h"
#include "language/SetLanguageInForm.h"
#include "platform/Named.h"
#include "platform/PictureFile.h"
#include "playback/IconPicture.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace quorvel {

namespace {
// Every button gets the same look; the 24x24 minimum keeps a clickable area on a button that has
// no picture.
ClickLabel *tool(QWidget *parent, const char *name, const QString &tip)
{
    auto *l = new ClickLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setToolTip(tip);
    l->setCursor(Qt::PointingHandCursor);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(24, 24);
    return l;
}
} // namespace

Toolbar::Toolbar(ProgramState &state, const IconStore &icons, QWidget *parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("picBotoes"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    // The index i is stored as a property and captured by the click lambda, and it is the value
    // picObj_Click writes into iTipoObj. An index with no plain picture gives a blank button that
    // still responds to clicks.
    for (int i = 0; i < 14; ++i) {
        ClickLabel *l = tool(this, "picObj", QString());
        l->setProperty(kControlIndexProperty, i);
        if (const auto p = plainPicture(i))
            l->setPixmap(icons.picture(*p));
        connect(l, &ClickLabel::clicked, this, [this, i] { picObj_Click(i); });
        // showPreview maps iTipoObj back to a button through this same index.
        picObj[std::size_t(i)] = l;
        row->addWidget(l);
    }
    picMarker = tool(this, "picMarker", QString());
    picMarker->setPixmap(icons.marker());
    connect(picMarker, &ClickLabel::clicked, this, &Toolbar::picMarker_Click);
    row->addWidget(picMarker);
    lblTexto = tool(this, "lblTexto", QString());
    lblTexto->setText(QStringLiteral("Text "));
    lblTexto->setStyleSheet(QStringLiteral("font-weight: bold;"));
    connect(lblTexto, &ClickLabel::clicked, this, &Toolbar::lblTexto_Click);
    row->addWidget(lblTexto);
    // Move and chat faces are read from files under the program folder when the strip is built,
    // not from the icon store.
    const QString faces = programFolder() + QStringLiteral("/Bin/Icons/Toolbar/");
    imgMove = tool(this, "imgMove", QStringLiteral("Move Window"));
    imgMove->setPixmap(readPicture(faces + QStringLiteral("imgMove.png")).picture);
    connect(imgMove, &ClickLabel::clicked, this, &Toolbar::imgMove_Click);
    row->addWidget(imgMove);
    imgChat = tool(this, "imgChat", QStringLiteral("Chat"));
    imgChat->setPixmap(readPicture(faces + QStringLiteral("imgChat.png")).picture);
    connect(imgChat, &ClickLabel::clicked, this, &Toolbar::imgChat_Click);
    row->addWidget(imgChat);
    row->addSpacing(12);
    lblSelected = named<QLabel>("lblSelected", QStringLiteral("Selected:"), this);
    row->addWidget(lblSelected);
    picImg = named<QLabel>("picImg", this);
    picImg->setFixedSize(32, 32);
    picImg->setAlignment(Qt::AlignCenter);
    picImg->setFrameShape(QFrame::StyledPanel);
    row->addWidget(picImg);
    row->addStretch();
    // Redrawing on changed, rather than in each click handler, updates the preview for any change
    // of the tool state, including one made outside the strip.
    connect(&state_.tool, &ToolState::changed, this, &Toolbar::showPreview);
}

void Toolbar::cancel()
{
    emit cancelAll();
}

// Choosing a tool writes the whole tool state, so no flag of an earlier tool survives, with
// or without a board open.
void Toolbar::chooseTool(ArmedTool tool)
{
    // Listeners get cancelAll while the earlier choice is still in place, and only then is the new
    // one written.
    cancel();
    state_.tool.choose(tool);
}

// The chosen tool's picture: it stays while the choice does (the marker's past a reset), and
// the text tool has none.
void Toolbar::showPreview()
{
    // A negative iTipoObj becomes a huge size_t, so the bounds check below clears the preview
    // instead of indexing picObj: -1 gives SIZE_MAX, which is not below 14.
    const std::size_t type = std::size_t(state_.iTipoObj);
    switch (state_.tool.chosen()) {
    case ArmedTool::Object:
        if (type < picObj.size())
            picImg->setPixmap(picObj[type]->pixmap());
        else
            picImg->clear();
        break;
    // The marker and hand previews reuse the pictures already on their buttons.
    case ArmedTool::Marker: picImg->setPixmap(picMarker->pixmap()); break;
    case ArmedTool::Hand: picImg->setPixmap(imgMove->pixmap()); break;
    default: picImg->clear(); break;
    }
}

void Toolbar::picObj_Click(int index)
{
    // The type is stored before the tool state is written, so showPreview reads the new type and
    // not the old one.
    state_.iTipoObj = static_cast<std::int16_t>(index);
    chooseTool(ArmedTool::Object);
}

void Toolbar::picMarker_Click() { chooseTool(ArmedTool::Marker); }

void Toolbar::lblTexto_Click() { chooseTool(ArmedTool::Text); }

void Toolbar::imgMove_Click() { chooseTool(ArmedTool::Hand); }

// These three only cancel; no tool is chosen.
void Toolbar::imgChat_Click() { cancel(); }
void Toolbar::picBotoes_Click() { cancel(); }
void Toolbar::MDIForm_Click() { cancel(); }

void Toolbar::mousePressEvent(QMouseEvent *event)
{
    picBotoes_Click();
    // Accepting the press stops it from also reaching the parent widget.
    event->accept();
}

bool Toolbar::eventFilter(QObject *, QEvent *event)
{
    // Returning false lets the press go on to its target, so the filter only adds a cancel beside
    // it.
    if (event->type() == QEvent::MouseButtonPress)
        MDIForm_Click();
    return false;
}

} // namespace quorvel
