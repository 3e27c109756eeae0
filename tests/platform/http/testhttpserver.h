// A small HTTP/1.1 server on 127.0.0.1 with routes a test sets up. It runs in a thread of its own,
// so the code under test may block the test's thread while it fetches.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>

class TestHttpServer : public QThread
{
public:
    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        // Whole header lines, "Name: value".
        QByteArrayList headers;
        QByteArray body;
        // Without a length the body ends where the server closes the connection.
        bool withLength = true;
        // The body is the request's header block as received.
        bool echoRequest = false;
        // The answer starts only after this many milliseconds.
        int delayMs = 0;
        // Sends this many bytes of the body, then nothing more while the connection stays open.
        int stallAfter = -1;
    };

    static Response picture(const QImage &image, const char *format = "PNG");
    static Response status(int code, const QByteArray &reason);
    static Response redirectTo(const QString &location);
    static Response askForCredentials();

    // Starts listening; the port is known when the constructor returns.
    TestHttpServer();
    ~TestHttpServer() override;

    quint16 port() const { return m_port; }
    QString url(const QString &path) const;

    // Paths without a route answer 404.
    void setRoute(const QByteArray &path, const Response &response);
    // Requests received for `path`, or for every path when it is empty.
    int requests(const QByteArray &path = {}) const;

protected:
    void run() override;

private:
    Response responseFor(const QByteArray &path);

    mutable QMutex m_mutex;
    QHash<QByteArray, Response> m_routes;
    QHash<QByteArray, int> m_requests;
    quint16 m_port = 0;
    QSemaphore m_listening;
};

Q_DECLARE_METATYPE(TestHttpServer::Response)
