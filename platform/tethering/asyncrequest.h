// Sends one message to a remote manager over TCP and hands its one-message answer (or the reason
// there is none) to a callback; it deletes itself when done. Lives on the network thread.
#pragma once

#include "platform/tethering/wirereader.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <optional>

namespace platform::tethering {

// The answer to a request, or nothing and why.
struct RequestResult
{
    std::optional<WireMessage> answer;
    QString error;
    // Nothing came within the time-outs: the peer may be there, but does not answer.
    bool timedOut = false;
};

class AsyncRequest : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(RequestResult result)>;

    struct Timeouts
    {
        // From the start until the peer has accepted the connection.
        int connectMs = 3000;
        // From the start until the whole answer has arrived.
        int totalMs = 30000;
    };

    // Starts at once; every request is answered, so the peer has read it all before we close.
    static AsyncRequest *send(const QHostAddress &address, quint16 port, const WireMessage &request, Timeouts timeouts,
                              QObject *parent, Callback callback = {});
    // Ends the request now without an answer; the callback still runs once.
    void cancel(const QString &why);

private:
    AsyncRequest(QObject *parent, Callback callback);
    void readAnswer();
    void finish(RequestResult result);

    QTcpSocket m_socket;
    QTimer m_connectTimeout;
    QTimer m_totalTimeout;
    WireReader m_reader{{MessageKind::Ack, MessageKind::PairReply, MessageKind::ProfilesReply},
                        WireMessage::kControlLimit};
    QByteArray m_request;
    QString m_peer;
    Callback m_callback;
    bool m_done = false;
};

} // namespace platform::tethering
