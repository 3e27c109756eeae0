// The HTTP client against a server of the test's own on the loopback address: bodies, failures,
// request headers, cookies and the bounds of a transfer.
#include "platform/http/httpclient.h"
#include "tests/platform/http/testhttpserver.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using platform::http::HttpClient;
using namespace std::chrono_literals;

namespace {

// 16 by 8 and filled opaque red, served as a PNG by the picture routes.
QImage redPicture()
{
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(0xFFFF0000);
    return picture;
}

// The failure message, or an empty text when the GET succeeded.
QString failureOf(HttpClient &client, const QString &url)
{
    return testsupport::raisedMessage([&] { client.get(url); });
}

} // namespace

class HttpClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The routes are set once and shared by every test of the class.
    void initTestCase()
    {
        m_server.setRoute("/picture.png", TestHttpServer::picture(redPicture()));
        m_server.setRoute("/empty", TestHttpServer::Response{});
        TestHttpServer::Response unsized = TestHttpServer::picture(redPicture());
        // Sent without a length header, so the body ends when the server closes the connection.
        unsized.withLength = false;
        m_server.setRoute("/unsized.png", unsized);
        // The redirect points at a counted route, so a followed redirect would show up in
        // requests("/picture.png").
        m_server.setRoute("/moved", TestHttpServer::redirectTo(m_server.url(QStringLiteral("/picture.png"))));
        m_server.setRoute("/private", TestHttpServer::askForCredentials());
        m_server.setRoute("/broken", TestHttpServer::status(500, "Internal Server Error"));
        TestHttpServer::Response echo;
        // Sends the raw request back as the body, so the tests can read the headers the client
        // sent.
        echo.echoRequest = true;
        m_server.setRoute("/echo", echo);
        TestHttpServer::Response cookie = TestHttpServer::status(200, "OK");
        cookie.headers.append("Set-Cookie: session=abc123; Path=/");
        m_server.setRoute("/login", cookie);
    }

    void successGivesTheWholeBody_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const QByteArray png = TestHttpServer::picture(redPicture()).body;
        QTest::addRow("picture with its length") << "/picture.png" << png;
        QTest::addRow("picture ended by closing the connection") << "/unsized.png" << png;
        QTest::addRow("empty body") << "/empty" << QByteArray();
    }
    void successGivesTheWholeBody()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        HttpClient client;
        QCOMPARE(client.get(m_server.url(path)), body);
    }

    void everyAnswerButSuccessFails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::addRow("not found") << "/nothing-here"
                                   << "404";
        QTest::addRow("redirect, even to a picture") << "/moved"
                                                     << "302";
        QTest::addRow("request for credentials") << "/private"
                                                 << "401";
        QTest::addRow("server error") << "/broken"
                                      << "500";
    }
    // The failure text must name both the status code and the path. The picture count must stay
    // the same, because a followed redirect would raise it.
    void everyAnswerButSuccessFails()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const int picturesBefore = m_server.requests("/picture.png");
        HttpClient client;
        const QString failure = failureOf(client, m_server.url(path));
        QVERIFY2(failure.contains(reason) && failure.contains(path), qPrintable(failure));
        // The redirect is not followed.
        QCOMPARE(m_server.requests("/picture.png"), picturesBefore);
    }

    // A fresh client's request as the server received it. Lines are matched between CRLFs so a
    // header cannot match inside another one.
    void sendsTheBrowsersHeaders()
    {
        HttpClient client;
        const QByteArray request = client.get(m_server.url(QStringLiteral("/echo")));
        QVERIFY2(request.startsWith("GET /echo HTTP/1.1\r\n"), request.constData());
        QVERIFY2(request.contains("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"),
                 request.constData());
        QVERIFY2(request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), request.constData());
        QVERIFY2(!request.contains("Authorization"), request.constData());
        QVERIFY2(!request.contains("Cookie"), request.constData());
    }

    // The cookie set by /login comes back on both later requests of the same client.
    void keepsCookiesInMemoryForLaterRequests()
    {
        HttpClient client;
        client.get(m_server.url(QStringLiteral("/login")));
        QVERIFY(client.get(m_server.url(QStringLiteral("/echo"))).contains("\r\nCookie: session=abc123\r\n"));
        QVERIFY(client.get(m_server.url(QStringLiteral("/echo"))).contains("\r\nCookie: session=abc123\r\n"));
        // Nothing went to disk: another client starts without them.
        HttpClient other;
        QVERIFY(!other.get(m_server.url(QStringLiteral("/echo"))).contains("Cookie"));
    }

    // stallMs lets each row leave only its own bound to end the transfer. late waits 20000 ms with
    // a 5000 ms stall limit, so only the 600 ms total can end it. "imeout" matches either
    // capitalisation.
    void boundsEndATransfer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<TestHttpServer::Response>("response");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("stallMs");

        TestHttpServer::Response late = TestHttpServer::picture(redPicture());
        late.delayMs = 20000;
        QTest::addRow("answer later than the whole transfer may take") << "/late" << late << "imeout" << 5000;
        TestHttpServer::Response stalled;
        stalled.body = QByteArray(4096, 'x');
        // stalled sends 100 bytes and then nothing, so the 200 ms stall limit fires before the 600
        // ms total.
        stalled.stallAfter = 100;
        QTest::addRow("body that stops half-way") << "/stalled" << stalled << "no data" << 200;
        TestHttpServer::Response large;
        // 300 KiB is over the 256 KiB cap set below, whether or not the length is announced.
        large.body = QByteArray(300 * 1024, 'x');
        QTest::addRow("announced body over the size cap") << "/large" << large << "larger than" << 200;
        large.withLength = false;
        QTest::addRow("unannounced body over the size cap") << "/large-unsized" << large << "larger than" << 200;
    }
    void boundsEndATransfer()
    {
        QFETCH(QString, path);
        QFETCH(TestHttpServer::Response, response);
        QFETCH(QString, reason);
        QFETCH(int, stallMs);
        m_server.setRoute(path.toUtf8(), response);
        HttpClient client;
        HttpClient::Limits limits;
        limits.total = 600ms;
        limits.stall = std::chrono::milliseconds(stallMs);
        limits.maxBytes = 256 * 1024;
        client.setLimits(limits);

        QElapsedTimer clock;
        clock.start();
        const QString failure = failureOf(client, m_server.url(path));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        // Well below the 20000 ms delay, so the client ended the transfer itself rather than
        // waiting for the server.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    }

    void refusedConnectionFails()
    {
        // Listening on port 0 picks a free port. Closing the server leaves a port with nothing
        // listening on it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        HttpClient client;
        QVERIFY(!failureOf(client, QStringLiteral("http://127.0.0.1:%1/picture.png").arg(port)).isEmpty());
    }

    // Each URL fails whether or not anything could answer it: a local file, port 1, or no host at
    // all.
    void onlyHttpAndHttpsAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addRow("local file") << QStringLiteral("file:///etc/hostname");
        QTest::addRow("ftp") << QStringLiteral("ftp://127.0.0.1:1/picture.png");
        QTest::addRow("no scheme, no host") << QStringLiteral("picture.png");
    }
    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(QString, url);
        HttpClient client;
        QVERIFY(!failureOf(client, url).isEmpty());
    }

private:
    TestHttpServer m_server;
};

QTEST_GUILESS_MAIN(HttpClientTest)

#include "httpclient_test.moc"
