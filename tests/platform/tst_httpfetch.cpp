// The bounded fetch against a local server of the test's own, plain and over TLS: plain
// answers, redirects, cut connections, and servers that flood, stall or lie.
#include "platform/HttpFetch.h"

#include "../shell/LocalHttpServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

// Every row of fetch() builds its own servers, while the TLS identity made once in initTestCase
// serves all the https rows.
class TestHttpFetch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fetch_data();
    void fetch();

private:
    // Holds the key and certificate files. QTemporaryDir deletes them when the test object is
    // destroyed.
    QTemporaryDir dir_;
    // The server side of TLS, handed to LocalHttpServer for the https rows. Its certificate is
    // also what the client side is told to trust.
    QSslConfiguration tls_;
};

// A certificate for 127.0.0.1 made for this run, which the fetches trust.
void TestHttpFetch::initTestCase()
{
    // QProcess::execute waits for openssl and its exit code is not checked, so a failed run shows
    // up at the checks below. "-nodes" leaves the key unencrypted, so QSslKey reads it with no
    // passphrase.
    QProcess::execute("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", dir_.filePath("key"), "-out", dir_.filePath("cert")});
    QFile key(dir_.filePath("key"));
    QVERIFY(key.open(QIODevice::ReadOnly));
    // value(0) gives a null certificate when the file holds none.
    tls_.setLocalCertificate(QSslCertificate::fromPath(dir_.filePath("cert")).value(0));
    tls_.setPrivateKey(QSslKey(&key, QSsl::Ec));
    QVERIFY(!tls_.privateKey().isNull());
    // The certificate goes into the process-wide default configuration, so every later socket
    // trusts it, including the ones inside HttpFetch, which is given no TLS options of its own.
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificate(tls_.localCertificate());
    QSslConfiguration::setDefaultConfiguration(client);
}

void TestHttpFetch::fetch_data()
{
    QTest::addColumn<QString>("path"); // "flood headers", "flood body": the endless server; "https /a.txt": over TLS
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error"); // a part of the failure's text
    QTest::newRow("200") << "/a.txt" << true << "";
    QTest::newRow("404") << "/none" << false << "answered 404";
    // The cap passed to HttpFetch is 1000, and /big sends 1001 bytes, one over.
    QTest::newRow("over the cap") << "/big" << false << "larger than 1000 bytes";
    // /long sends "4.1 and more" under Content-Length 3, so only "4.1" counts and the row
    // succeeds.
    QTest::newRow("longer than said") << "/long" << true << "";
    QTest::newRow("shorter than said") << "/short" << false << "closed the connection early";
    QTest::newRow("chunked") << "/chunked" << true << "";
    QTest::newRow("chunks over the cap") << "/bigchunks" << false << "larger than 1000 bytes";
    // The chunk size is 300 zeros followed by "3". Its value is small, but the line is longer than
    // 256 bytes.
    QTest::newRow("chunk size line over 256 bytes") << "/longchunkline" << false << "malformed or too long";
    QTest::newRow("cut, no length") << "/cut" << false << "did not say how long";
    QTest::newRow("cut mid-chunk") << "/chunkscut" << false << "closed the connection early";
    QTest::newRow("https") << "https /a.txt" << true << "";
    QTest::newRow("https cut, no length") << "https /cut" << false << "did not say how long";
    QTest::newRow("https cut mid-chunk") << "https /chunkscut" << false << "closed the connection early";
    QTest::newRow("redirect") << "/moved" << true << "";
    QTest::newRow("redirect to a file") << "/tofile" << false << "elsewhere";
    QTest::newRow("redirect loop") << "/loop" << false << "elsewhere";
    QTest::newRow("silent") << "/silent" << false << "in time";
    QTest::newRow("file address") << "file:///etc/hostname" << false << "Only http and https";
    QTest::newRow("flood headers") << "flood headers" << false << "malformed or too long";
    QTest::newRow("flood body") << "flood body" << false << "did not say how long";
    QTest::newRow("refused") << "http://127.0.0.1:1/" << false << "connection failed";
    // The TLS handshake meets the flood server, which answers in plain HTTP, so the failure comes
    // at connection time.
    QTest::newRow("https to a plain server") << "https flood headers" << false << "connection failed";
    QTest::newRow("after 100 Continue") << "/continue" << true << "";
    // The interim reply is 25 bytes, so /continues sends 25000 bytes of 100 Continue before any
    // final reply.
    QTest::newRow("100s without end") << "/continues" << false << "malformed or too long";
    QTest::newRow("the same length twice") << "/twice" << true << "";
    QTest::newRow("two lengths") << "/twolengths" << false << "two different lengths";
    QTest::newRow("chunked, then identity") << "/reencoded" << false << "other than chunked: chunked, identity";
    QTest::newRow("gzip") << "/gzip" << false << "other than chunked: gzip";
}

void TestHttpFetch::fetch()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    // Any Qt warning that matches fails the row.
    QTest::failOnWarning(QRegularExpression("QIODevice")); // nothing read past what is there
    const bool secure = path.startsWith("https ");
    path.remove("https ");
    LocalHttpServer server(secure ? &tls_ : nullptr);
    // Every row that succeeds expects the body "4.1". In /chunked, "2;x=y" opens a 2-byte chunk
    // "4." (the extension is skipped), "1" opens the chunk "1", and "0" ends the body before the
    // trailer. /bigchunks declares two chunks of 0x200 = 512 bytes, 1024 in all, which is over the
    // 1000 cap.
    server.replies = {{"/a.txt", {200, "4.1", false}},
                      {"/big", {200, QByteArray(1001, 'b'), false}},
                      {"/short", {200, "x", false, true}},
                      {"/long", {200, "4.1 and more", false, true}},
                      {"/chunked", {200, "2;x=y\r\n4.\r\n1\r\n1\r\n0\r\nX-Sum: 1\r\n\r\n", false, true}},
                      {"/bigchunks", {200, "200\r\n" + QByteArray(512, 'b') + "\r\n200\r\n", false, true}},
                      {"/longchunkline", {200, QByteArray(300, '0') + "3\r\n4.1\r\n0\r\n\r\n", false, true}},
                      {"/cut", {200, "4.", false, true}},
                      {"/chunkscut", {200, "2\r\n4.\r\n", false, true}},
                      {"/moved", {302, {}, false}},
                      {"/tofile", {301, {}, false}},
                      {"/loop", {307, {}, false}},
                      {"/silent", {200, {}, true}},
                      {"/continue", {200, "4.1", false}},
                      {"/continues", {200, "4.1", false}},
                      {"/twice", {200, "4.1", false}},
                      {"/twolengths", {200, "4.1", false}},
                      {"/reencoded", {200, "3\r\n4.1\r\n0\r\n\r\n", false}},
                      {"/gzip", {200, "4.1", false}}};
    // Extra header lines, per path. A path with no entry here gets only what the server writes by
    // default.
    server.headers = {{"/short", "Content-Length: 5\r\n"},
                      {"/long", "Content-Length: 3\r\n"},
                      {"/chunked", "Transfer-Encoding: chunked\r\n"},
                      {"/bigchunks", "Transfer-Encoding: chunked\r\n"},
                      {"/chunkscut", "Transfer-Encoding: chunked\r\n"},
                      {"/longchunkline", "Transfer-Encoding: chunked\r\n"},
                      {"/moved", "Location: /a.txt\r\n"},
                      {"/tofile", "Location: file:///etc/hostname\r\n"},
                      {"/loop", "Location: /loop\r\n"},
                      {"/twice", "Content-Length: 3\r\n"},
                      {"/twolengths", "Content-Length: 4\r\n"},
                      {"/reencoded", "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n"},
                      {"/gzip", "Transfer-Encoding: gzip\r\n"}};
    // Bytes written before the final reply. Only these two paths send any.
    server.interim = {{"/continue", "HTTP/1.1 100 Continue\r\n\r\n"},
                      {"/continues", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(1000)}};
    // Built for every row, even when unused, so that flood.sent() below can always be read. The
    // flag picks the header flood over the body flood.
    EndlessHttpServer flood(path == QLatin1String("flood headers"));
    QUrl url = path.startsWith(QLatin1String("flood")) ? flood.url() : server.url().resolved(QUrl(path));
    if (secure)
        url.setScheme("https"); // the flood server speaks no TLS
    // Nothing but the silent server waits for the deadline; the floods end on the caps. The
    // receiver deletes the fetch, as it may, whichever signal of the socket ended it.
    auto *fetch = new HttpFetch(url, {1000, path == QLatin1String("/silent") ? 200 : 60000, 0});
    // Each emission's three arguments are kept, so the count check catches a second finished
    // signal.
    QList<QVariantList> finished;
    // fetch is captured by reference and deleted inside its own slot.
    connect(fetch, &HttpFetch::finished, this, [&](bool good, const QByteArray &body, const QString &text) {
        finished.append({good, body, text});
        delete fetch;
    });
    // Waits up to 10 s while processing events, which is what drives the servers and the fetch on
    // this thread.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    // A failed row must hand back an empty body, even when part of one had arrived.
    QCOMPARE(finished.at(0).at(1).toByteArray(), ok ? QByteArray("4.1") : QByteArray());
    QVERIFY2(finished.at(0).at(2).toString().contains(error), qPrintable(finished.at(0).at(2).toString()));
    // What the client took is the caps and what the sockets hold, not what a flood had to send.
    QVERIFY2(flood.sent() < 8 * 1024 * 1024, QByteArray::number(flood.sent()));
}

// QTEST_MAIN creates the application and runs initTestCase before the data-driven slot.
QTEST_MAIN(TestHttpFetch)
#include "tst_httpfetch.moc"
