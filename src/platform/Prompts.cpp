/*
 * Shows every question as a real Qt window and turns a "Desc|pattern|" filter into Qt name filters
 * and into the name a save dialog returns. Prompts::current returns the installed instance, or
 * else a static QtPrompts. In QtPrompts, message and detailedMessage both go through show, and
 * each file dialog calls keepDialogSettingsSafe before it is built. Saving uses SaveFileDialog,
 * whose accept applies finishSaveName to the typed path, asks about overwriting that name and
 * stores it in chosen for saveFile to return. shownText cuts outside text down to what a box can
 * show.
 */
#include "platform/Prompts.h"

#include "platform/Settings.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>

namespace quorvel {

namespace {

const QString kAppTitle = QStringLiteral("Quorvel");

// Description and pattern texts in order: "Strat (*.qvl)", "*.qvl", ...
QStringList filterItems(const QString &filter)
{
    // "A|*.a|B|*.b|" splits into five items, the last one empty, so descriptions sit at even
    // positions and patterns at odd ones.
    QStringList items = filter.split(u'|');
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast(); // the final bar ends the list, it does not open an item
    return items;
}

// A save dialog that asks about overwriting the name it will really give back, after the
// request's suffix rule, rather than the name typed.
class SaveFileDialog : public QFileDialog {
public:
    // The request is copied so that accept can apply its suffix rules after the constructor
    // returns.
    SaveFileDialog(const FileDialogRequest &request)
        : QFileDialog(request.owner, request.title.isEmpty() ? kAppTitle : request.title,
                      request.initialFolder),
          request_(request)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // Our own accept() must run, and it asks the overwrite question itself.
        setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        const QStringList filters = qtNameFilters(request.filter);
        if (!filters.isEmpty())
            setNameFilters(filters);
    }

    // Set only when accept closes the dialog, so it stays empty whenever exec is not Accepted.
    QString chosen;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept(); // an empty name or a folder: Qt handles it (it opens the folder)
            return;
        }
        // qtNameFilters keeps the order of the filter's pairs, so this position is also the pair
        // number that filterPatterns takes. If no filter is found (-1), pair 0 is used.
        const int index = int(nameFilters().indexOf(selectedNameFilter()));
        const QString name = finishSaveName(request_, files.first(), index < 0 ? 0 : index);
        const QFileInfo info(name);
        // The finished name can be a folder even when the typed one was not (typing "plans" when a
        // folder "plans.qvl" exists). The dialog then stays open.
        if (info.isDir())
            return;
        if (info.exists()) {
            const auto answer = QMessageBox::warning(
                this, windowTitle(),
                tr("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(name)),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // Answering No or closing the question keeps the dialog open so another name can be
            // picked.
            if (answer != QMessageBox::Yes)
                return;
        }
        chosen = name;
        // QDialog::accept closes with Accepted and skips QFileDialog's own handling of the typed
        // name, which would not know about the suffix rule.
        QDialog::accept();
    }

private:
    FileDialogRequest request_;
};

class QtPrompts final : public Prompts {
public:
    MessageAnswer message(QWidget *owner, const QString &text, const QString &title,
                          MessageIcon icon, MessageButtons buttons) override
    {
        // An empty detailed text adds no details button, so this is a plain box.
        return show(owner, text, title, icon, buttons, QString());
    }

    void detailedMessage(QWidget *owner, const QString &text, const QString &title, MessageIcon icon,
                         const QString &details) override
    {
        show(owner, text, title, icon, MessageButtons::Ok, details);
    }

    MessageAnswer show(QWidget *owner, const QString &text, const QString &title, MessageIcon icon,
                       MessageButtons buttons, const QString &details)
    {
        QMessageBox box(owner);
        box.setDetailedText(details);
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        box.setText(text);
        switch (icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        switch (buttons) {
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // exec returns the standard button that was pressed, or another value when the box is
        // dismissed.
        switch (box.exec()) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        default:
            // Escape or the close box: the answer that runs nothing.
            return buttons == MessageButtons::Ok ? MessageAnswer::Ok
                   : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                      : MessageAnswer::Cancel;
        }
    }

    std::optional<QString> input(QWidget *owner, const QString &prompt, const QString &title,
                                 const QString &defaultText, int maxLength) override
    {
        QInputDialog dialog(owner);
        dialog.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultText);
        // The box itself stops at the limit, so the user sees it while typing.
        if (auto *edit = dialog.findChild<QLineEdit *>(); edit && maxLength > 0)
            edit->setMaxLength(maxLength);
        // Cancel gives nullopt, while an accepted empty box gives an empty text, which is not the
        // same.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    QString openFile(const FileDialogRequest &request) override
    {
        // Must come before the dialog is built, because Qt's dialogs read their own settings file
        // when they open.
        keepDialogSettingsSafe();
        QFileDialog dialog(request.owner, request.title.isEmpty() ? kAppTitle : request.title,
                           request.initialFolder);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = qtNameFilters(request.filter);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        // Paths come back with '/' only. finishSaveName and callers split on that character.
        return QDir::fromNativeSeparators(dialog.selectedFiles().first());
    }

    QString saveFile(const FileDialogRequest &request) override
    {
        keepDialogSettingsSafe();
        SaveFileDialog dialog(request);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // chosen already holds the finished name, with its suffix and the overwrite answer.
        return QDir::fromNativeSeparators(dialog.chosen);
    }

    // Routing modal dialogs through here lets a replacement Prompts answer them without showing a
    // window.
    int exec(QDialog &dialog) override { return dialog.exec(); }
};

// Not owned. install sets it, and nullptr makes current() fall back to the Qt instance.
Prompts *g_installed = nullptr;

} // namespace

// Not pure virtual, so a replacement Prompts may keep the real menu.
QAction *Prompts::popupMenu(QMenu &menu, const QPoint &globalPos) { return menu.exec(globalPos); }

QStringList qtNameFilters(const QString &filter)
{
    const QStringList items = filterItems(filter);
    QStringList result;
    // Steps one pair at a time. With an odd count, the last description has no pattern and gets
    // "*".
    for (qsizetype i = 0; i < items.size(); i += 2) {
        const QString description = items.at(i).trimmed();
        const QString patterns = i + 1 < items.size() ? items.at(i + 1) : QString();
        QString qtPatterns = patterns;
        qtPatterns.replace(u';', u' ');
        // "*.qvl; *.q" becomes "*.qvl  *.q" after the replace, and simplified turns that into
        // "*.qvl *.q". A description "Strat (*.qvl)" then becomes "Strat (*.qvl) (*.qvl *.q)".
        qtPatterns = qtPatterns.simplified();
        // With no pattern the filter matches every file.
        if (qtPatterns.isEmpty())
            qtPatterns = QStringLiteral("*");
        // Qt takes the patterns from the last parentheses; a description that already shows
        // exactly these patterns needs no second copy.
        if (description.endsWith(u'(' + qtPatterns + u')'))
            result.append(description);
        else
            result.append(description + QStringLiteral(" (") + qtPatterns + u')');
    }
    return result;
}

QStringList filterPatterns(const QString &filter, int index)
{
    const QStringList items = filterItems(filter);
    // Pair 1 has its pattern at item 3. The multiplication is done in qsizetype, so a large index
    // cannot overflow int.
    const qsizetype at = qsizetype(index) * 2 + 1;
    if (index < 0 || at >= items.size())
        return {};
    QStringList patterns = items.at(at).split(u';', Qt::SkipEmptyParts);
    for (QString &p : patterns)
        p = p.trimmed();
    return patterns;
}

QString finishSaveName(const FileDialogRequest &request, const QString &typed, int filterIndex)
{
    // An empty name stays empty, so a bare ".qvl" is never made up.
    if (typed.isEmpty())
        return typed;
    QString suffix = request.defaultSuffix;
    // The filter's first pattern replaces defaultSuffix only if it is "*." followed by text with
    // no wildcard. "*.swf" gives "swf", while "*.*" or "*" gives no suffix and leaves the name as
    // typed.
    if (request.suffixFromFilter) {
        suffix.clear();
        const QStringList patterns = filterPatterns(request.filter, filterIndex);
        if (!patterns.isEmpty() && patterns.first().startsWith(QStringLiteral("*."))) {
            const QString s = patterns.first().mid(2);
            if (!s.contains(u'*') && !s.contains(u'?'))
                suffix = s;
        }
    }
    // ".qvl" and "qvl" behave the same.
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    if (suffix.isEmpty())
        return typed;
    const QString dotted = u'.' + suffix;
    // With suffix "jpg" and otherSuffixes {"jpeg"}, "a.JPEG" is kept and "a.png" becomes
    // "a.png.jpg".
    if (request.suffixAlways) {
        if (typed.endsWith(dotted, Qt::CaseInsensitive))
            return typed;
        for (QString other : request.otherSuffixes) {
            if (!other.startsWith(u'.'))
                other.prepend(u'.');
            if (typed.endsWith(other, Qt::CaseInsensitive))
                return typed;
        }
        return typed + dotted;
    }
    // Only the last path part is checked for a dot. "/home/x.d/plan" becomes "/home/x.d/plan.qvl",
    // while "/tmp/plan.txt" and ".hidden" stay as they are.
    const qsizetype slash = typed.lastIndexOf(u'/');
    const QString fileName = typed.mid(slash + 1);
    return fileName.contains(u'.') ? typed : typed + dotted;
}

namespace {
// A place to cut s at or just before `at` that splits no surrogate pair.
qsizetype cutAt(const QString &s, qsizetype at)
{
    // A low surrogate at `at` has its high half at at-1, so the cut moves back one. Positions at
    // or past either end are returned unchanged.
    return at > 0 && at < s.size() && s[at].isLowSurrogate() ? at - 1 : at;
}
} // namespace

QString shownText(const QString &text)
{
    const QString dots = QStringLiteral("...");
    // Only the start and the end can be shown: nothing in between is looked at. The start, with
    // the dots, fills the first half of the lines, the end the rest.
    QString kept = text;
    // half is 4*80/2 = 160. A 1000-character text keeps its first 157 characters, then "...", then
    // its last 160, which is 320 in all (one fewer where a pair would be split).
    if (const qsizetype half = kShownLines * kShownLineChars / 2; text.size() > 2 * half)
        kept = text.left(cutAt(text, half - dots.size())) + dots + text.sliced(cutAt(text, text.size() - half));
    // The lines as shown: each line of the text, broken where it is longer than a line shows.
    QStringList lines;
    // Done before the split so that "\r\n" does not leave an empty line between the two
    // characters.
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : kept.split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]")))) {
        qsizetype at = 0;
        // A do-while, so an empty line still gives one empty shown line. A 200-character line
        // gives pieces of 80, 80 and 40.
        do {
            const qsizetype end = cutAt(line, at + kShownLineChars);
            lines << line.mid(at, end - at);
            at = end;
        } while (at < line.size());
    }
    if (lines.size() > kShownLines) {
        const qsizetype head = kShownLines / 2;
        lines = lines.first(head) + QStringList{dots} + lines.last(kShownLines - head - 1);
    }
    return lines.join(u'\n');
}

Prompts &Prompts::current()
{
    // Built on first use and kept for the whole run, even while another instance is installed.
    static QtPrompts qtPrompts;
    return g_installed ? *g_installed : qtPrompts;
}

void Prompts::install(Prompts *p) { g_installed = p; }

} // namespace quorvel
