// The program's open and save dialogs, one after the other, each cancelled with a click on its
// Cancel button; prints "open" and "save" as each returns. Run with a configuration folder that
// holds whatever the test put at Qt's dialog settings file.

#include "platform/Prompts.h"
#include "platform/clsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *buttons = dialog ? dialog->findChild<QDialogButtonBox *>() : nullptr;
        if (QPushButton *button = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
            QTest::mouseClick(button, Qt::LeftButton);
    });
    cancel.start(20);
    quorvel::FileDialogRequest request;
    request.filter = quorvel::kStratFilter;
    request.initialFolder = QDir::tempPath();
    for (const char *which : {"open", "save"}) {
        const QString chosen = which[0] == 'o' ? quorvel::Prompts::current().openFile(request)
                                               : quorvel::Prompts::current().saveFile(request);
        std::printf("%s%s\n", which, chosen.isEmpty() ? "" : " chose a file");
        std::fflush(stdout);
    }
    return 0;
}
