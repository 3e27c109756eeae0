/*
 * Runs one asynchronous request and answer over TCP. send wires the socket and timer signals,
 * starts both time-outs at the same moment and connects; on connection the encoded request is
 * written, and readAnswer feeds arriving bytes to the WireReader until it yields a message or
 * fails. Every path, whether answer, error, time-out or cancel, ends in finish, which runs the
 * callback once and schedules deletion.
 */
#include "platform/tethering/asyncrequest.h"

namespace platform::tethering {

AsyncRequest::AsyncRequest(QObject *parent, Callback callback) : QObject(parent), m_callback(std::move(callback)) {}

AsyncRequest *AsyncRequest::send(const QHostAddress &address, quint16 port, const WireMessage &request,
                                 Timeouts timeouts, QObject *parent, Callback callback)
{
    auto *self = new AsyncRequest(parent, std::move(callback));
    self->m_request = request.encode();
    self->m_peer = address.toString();
    self->m_connectTimeout.setSingleShot(true);
    self->m_totalTimeout.setSingleShot(true);
    // Both timers start together, so totalMs counts from the start, not from the connection: with
    // 3000 and 30000, a peer that accepts after one second has 29 seconds left to answer.
    connect(&self->m_connectTimeout, &QTimer::timeout, self, [self] {
        self->finish({std::nullopt, QStringLiteral("no connection to %1 in time").arg(self->m_peer), true});
    });
    connect(&self->m_totalTimeout, &QTimer::timeout, self, [self] {
        self->finish({std::nullopt, QStringLiteral("no answer from %1 in time").arg(self->m_peer), true});
    });
    connect(&self->m_socket, &QTcpSocket::connected, self, [self] {
        self->m_connectTimeout.stop();
        self->m_socket.write(self->m_request);
        self->m_request.clear();
    });
    connect(&self->m_socket, &QTcpSocket::readyRead, self, &AsyncRequest::readAnswer);
    connect(&self->m_socket, &QTcpSocket::errorOccurred, self, [self] {
        // The answer may have come with the close.
        self->readAnswer();
        // If readAnswer just finished with the answer, this call returns at once because m_done is
        // already set.
        self->finish({std::nullopt,
                      QStringLiteral("%1 ended the connection: %2").arg(self->m_peer, self->m_socket.errorString())});
    });
    self->m_connectTimeout.start(timeouts.connectMs);
    self->m_totalTimeout.start(timeouts.totalMs);
    self->m_socket.connectToHost(address, port);
    return self;
}

void AsyncRequest::cancel(const QString &why)
{
    finish({std::nullopt, why});
}

void AsyncRequest::readAnswer()
{
    if (m_done)
        return;
    const WireReader::State state = m_reader.append(m_socket.readAll());
    if (state == WireReader::State::Done)
        finish({m_reader.take(), {}});
    else if (state == WireReader::State::Failed)
        finish({std::nullopt, QStringLiteral("%1 answered with %2").arg(m_peer, m_reader.error())});
}

void AsyncRequest::finish(RequestResult result)
{
    // m_done makes finish run once: a time-out firing after an answer, or a cancel after
    // completion, does nothing.
    if (m_done)
        return;
    m_done = true;
    m_connectTimeout.stop();
    m_totalTimeout.stop();
    // The socket's signals are cut from this object before abort, so whatever abort emits no
    // longer reaches these handlers.
    m_socket.disconnect(this);
    m_socket.abort();
    if (m_callback)
        m_callback(std::move(result));
    // deleteLater rather than delete, since finish usually runs inside a signal of this object's
    // own socket or timer.
    deleteLater();
}

} // namespace platform::tethering
