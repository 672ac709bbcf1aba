// Which links open without a question: an allow list by scheme and by the file's type.

#include "OpenedUrls.h"
#include "ScriptedPrompts.h"
#include "platform/ShellOpen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

class TestShellOpen : public QObject {
    Q_OBJECT
private slots:
    void onlyPagesAndDocumentsOpenAtOnce_data();
    void onlyPagesAndDocumentsOpenAtOnce();
};

void TestShellOpen::onlyPagesAndDocumentsOpenAtOnce_data()
{
    QTest::addColumn<QString>("link"); // "{dir}": a fresh folder that holds the file made from content
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("atOnce");
    // Rows with no content make no file, so web and mail links keep their text as written and only
    // the local rows depend on the folder.
    QTest::newRow("https") << "https://example.org/a?b=c" << QByteArray() << true;
    QTest::newRow("mail") << "mailto:a@example.org?subject=Hi&Body=x" << QByteArray() << true;
    QTest::newRow("mail with attach") << "mailto:a@example.org?attach=/etc/passwd" << QByteArray() << false;
    // The key here is percent-encoded, and the row still expects a question, so the check on mail
    // options has to work on the decoded key.
    QTest::newRow("mail with an encoded attach") << "mailto:a@example.org?%61ttach=x" << QByteArray() << false;
    QTest::newRow("ftp") << "ftp://example.org/x" << QByteArray() << false;
    QTest::newRow("picture") << "{dir}/map.png" << QByteArray("\x89PNG\r\n\x1a\n") << true;
    QTest::newRow("pdf") << "{dir}/notes.pdf" << QByteArray("%PDF-1.4\n") << true;
    QTest::newRow("plain text") << "{dir}/notes.txt" << QByteArray("rush B\n") << true;
    QTest::newRow("sound") << "{dir}/call.ogg" << QByteArray("OggS") << true;
    QTest::newRow("video") << "{dir}/round.mp4" << QByteArray("\x01\x01\x01\x18" "ftypisom") << true;
    QTest::newRow("svg") << "{dir}/map.svg" << QByteArray("<svg/>") << false;
    QTest::newRow("package") << "{dir}/tool.deb" << QByteArray("!<arch>\n") << false;
    QTest::newRow("java launch") << "{dir}/app.jnlp" << QByteArray("<jnlp/>") << false;
    QTest::newRow("flatpak ref") << "{dir}/app.flatpakref" << QByteArray("[Flatpak Ref]\n") << false;
    QTest::newRow("python, not executable") << "{dir}/x.py" << QByteArray("import os\n") << false;
    QTest::newRow("script without a suffix") << "{dir}/run" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false;
    QTest::newRow("local page") << "{dir}/page.html" << QByteArray("<html><script></script>") << false;
    // A leading '+' is not part of the file's name: the test strips it and then gives the written
    // file the owner's execute bit.
    QTest::newRow("executable text") << "{dir}/+notes.txt" << QByteArray("hi\n") << false;
    // No content is given, so no file is written, and the link becomes the temporary folder's own
    // path with its trailing slash.
    QTest::newRow("folder") << "{dir}/" << QByteArray() << false;
    QTest::newRow("missing file") << "{dir}/missing.png" << QByteArray() << false;
    QTest::newRow("a link past a screen") << "ftp://example.org/" + QString(65000, u'x') << QByteArray() << false;
}

void TestShellOpen::onlyPagesAndDocumentsOpenAtOnce()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, content);
    QFETCH(bool, atOnce);
    QTemporaryDir dir;
    const qsizetype at = link.indexOf("{dir}/");
    if (at >= 0 && !content.isEmpty()) {
        // Six is the length of "{dir}/": for "{dir}/map.png", at is 0 and name becomes "map.png".
        QString name = link.mid(at + 6);
        const bool executable = name.startsWith('+');
        // remove(0, 0) leaves the name unchanged, so only the executable rows lose their first
        // character.
        QFile f(dir.filePath(name.remove(0, executable ? 1 : 0)));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
        // The permission change is made and checked only when executable is true, thanks to the
        // short-circuit.
        QVERIFY(!executable || f.setPermissions(f.permissions() | QFile::ExeOwner));
        // The file's full path replaces both the placeholder and the written name, which drops the
        // '+'.
        link = link.left(at) + f.fileName();
    }
    link.replace("{dir}", dir.path());
    QCOMPARE(classifyLink(link).safety, atOnce ? LinkSafety::Open : LinkSafety::Ask);
    // Asked about with as much of the link as a screen shows; what opens is the whole link.
    ScriptedPrompts prompts;
    prompts.addAnswer(MessageAnswer::Yes);
    OpenedUrls opened;
    openLink(nullptr, link);
    // Whether it opened at once or after the question, exactly one URL is opened: the same one
    // classifyLink gives for the whole link.
    QCOMPARE(opened.urls, QList<QUrl>{classifyLink(link).url});
    QCOMPARE(prompts.messages.size(), atOnce ? 0 : 1);
    QVERIFY(atOnce || prompts.messages[0].text.size() < kScreenLines * kScreenLineChars);
}

QTEST_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
