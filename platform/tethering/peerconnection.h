// The server side of one TCP connection from a remote manager: reads one request within the
// size caps and a time-out, hands it on, writes the answer and closes.
#pragma once

#include "platform/tethering/framereader.h"
#include "platform/tethering/wiremessage.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

namespace platform::tethering {

class PeerConnection : public QObject
{
    Q_OBJECT
public:
    using RequestHandler = std::function<std::optional<WireMessage>(const WireMessage &, const QHostAddress &)>;

    // Takes the socket over; the connection deletes itself when it is done.
    PeerConnection(QTcpSocket *socket, int timeoutMs, RequestHandler handler, QObject *parent);

private:
    void readRequest();
    void drop();

    QTcpSocket *m_socket;
    QTimer m_timeout;
    FrameReader m_reader;
    RequestHandler m_handler;
    bool m_answered = false;
};

} // namespace platform::tethering
