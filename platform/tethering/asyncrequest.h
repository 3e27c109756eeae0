// Sends one message to a remote manager over TCP without blocking and hands its answer (or
// nothing, on failure or time-out) to a callback; it deletes itself when done.
#pragma once

#include "platform/tethering/framereader.h"
#include "platform/tethering/wiremessage.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <optional>

namespace platform::tethering {

class AsyncRequest : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(std::optional<WireMessage>)>;

    // Starts at once; every request is answered, so the peer has read it all before we close.
    static void send(const QHostAddress &address, quint16 port, const WireMessage &request, int timeoutMs,
                     QObject *context, Callback callback = {});

private:
    AsyncRequest(QObject *context, Callback callback);
    void finish(std::optional<WireMessage> answer);

    QTcpSocket m_socket;
    QTimer m_timeout;
    FrameReader m_reader{WireMessage::kControlLimit};
    QByteArray m_request;
    QPointer<QObject> m_context;
    Callback m_callback;
    bool m_done = false;
};

} // namespace platform::tethering
