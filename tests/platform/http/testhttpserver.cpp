/*
 * Serves canned HTTP answers on a loopback port from a thread of its own. The constructor starts
 * the thread and blocks until run() has bound a port; tests then set routes and read request
 * counts, both under the mutex that the server thread also takes. The server thread's event loop
 * gathers each connection's bytes until the header ends, takes the path from the request line,
 * counts it and writes that route's Response once, then closes the connection unless the response
 * stalls. The static helpers build common answers: a picture, a bare status, a redirect and a
 * Basic credentials challenge.
 */
#include "tests/platform/http/testhttpserver.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::Response TestHttpServer::picture(const QImage &image, const char *format)
{
    Response response;
    QBuffer buffer(&response.body);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded straight into the body; the format also names the type, so "PNG" gives
    // "Content-Type: image/png" with the default 200 OK.
    image.save(&buffer, format);
    response.headers.append("Content-Type: image/" + QByteArray(format).toLower());
    return response;
}

TestHttpServer::Response TestHttpServer::status(int code, const QByteArray &reason)
{
    Response response;
    response.status = code;
    response.reason = reason;
    // The reason doubles as the body, so a client that shows the body shows the status text.
    response.body = reason;
    return response;
}

TestHttpServer::Response TestHttpServer::redirectTo(const QString &location)
{
    Response response = status(302, "Found");
    response.headers.append("Location: " + location.toUtf8());
    return response;
}

TestHttpServer::Response TestHttpServer::askForCredentials()
{
    Response response = status(401, "Unauthorized");
    response.headers.append("WWW-Authenticate: Basic realm=\"pictures\"");
    return response;
}

TestHttpServer::TestHttpServer()
{
    start();
    // Blocks until run() has listened and stored m_port, so port() and url() are valid once the
    // constructor returns; the semaphore also orders that write before the reads here.
    m_listening.acquire();
}

TestHttpServer::~TestHttpServer()
{
    // quit() ends exec() in run(); wait() joins the thread before the routes, counts and mutex
    // that its slots use are destroyed.
    quit();
    wait();
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void TestHttpServer::setRoute(const QByteArray &path, const Response &response)
{
    QMutexLocker lock(&m_mutex);
    // A second route for the same path replaces the first.
    m_routes.insert(path, response);
}

int TestHttpServer::requests(const QByteArray &path) const
{
    QMutexLocker lock(&m_mutex);
    // A path never requested counts 0.
    if (!path.isEmpty())
        return m_requests.value(path);
    int all = 0;
    for (int count : m_requests)
        all += count;
    return all;
}

TestHttpServer::Response TestHttpServer::responseFor(const QByteArray &path)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the route is looked up, so requests that get the 404 are counted too.
    ++m_requests[path];
    return m_routes.contains(path) ? m_routes.value(path) : status(404, "Not Found");
}

void TestHttpServer::run()
{
    QTcpServer server;
    // No port is given, so the system picks a free one.
    server.listen(QHostAddress::LocalHost);
    m_port = server.serverPort();
    m_listening.release();

    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // readyRead may deliver a request in pieces; the socket's "request" property keeps
                // what has arrived so far.
                QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                const qsizetype end = request.indexOf("\r\n\r\n");
                // Waits for the blank line that ends the header; once answered, later bytes such
                // as a request body are only gathered.
                if (end < 0 || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                // For "GET /a?x=1 HTTP/1.1\r\nHost: h\r\n\r\n", head keeps the Host line with its
                // CRLF but drops the blank line; path becomes "/a?x=1", then "/a" once the query
                // is cut off.
                const QByteArray head = request.left(end + 2);
                QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
                path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
                Response response = responseFor(path);
                if (response.echoRequest)
                    response.body = head;
                // A delayed answer may run after the client has gone and the socket was deleted
                // through deleteLater; the QPointer turns null then.
                QPointer<QTcpSocket> alive(socket);
                auto answer = [alive, response] {
                    if (!alive)
                        return;
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
                    for (const QByteArray &line : response.headers)
                        out += line + "\r\n";
                    if (response.withLength)
                        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                    out += "Connection: close\r\n\r\n";
                    // The header and the first stallAfter bytes go out and the connection is left
                    // open, so the client waits for the rest; 0 sends the header alone.
                    if (response.stallAfter >= 0) {
                        alive->write(out + response.body.left(response.stallAfter));
                        return;
                    }
                    alive->write(out + response.body);
                    alive->disconnectFromHost();
                };
                if (response.delayMs > 0)
                    QTimer::singleShot(response.delayMs, socket, answer);
                else
                    answer();
            });
        }
    });
    exec();
}
