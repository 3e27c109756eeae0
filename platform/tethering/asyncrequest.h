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

class AsyncRequest : public QObject
{
    Q_OBJECT
public:
    // The answer, or nothing and why.
    using Callback = std::function<void(std::optional<WireMessage> answer, const QString &error)>;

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
    void finish(std::optional<WireMessage> answer, const QString &error);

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
