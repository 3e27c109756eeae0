#include "platform/tethering/asyncrequest.h"

namespace platform::tethering {

AsyncRequest::AsyncRequest(QObject *context, Callback callback) : m_context(context), m_callback(std::move(callback))
{
}

void AsyncRequest::send(const QHostAddress &address, quint16 port, const WireMessage &request, int timeoutMs,
                        QObject *context, Callback callback)
{
    auto *self = new AsyncRequest(context, std::move(callback));
    self->m_request = request.encode();
    self->m_timeout.setSingleShot(true);
    connect(&self->m_timeout, &QTimer::timeout, self, [self] { self->finish(std::nullopt); });
    connect(&self->m_socket, &QTcpSocket::connected, self, [self] { self->m_socket.write(self->m_request); });
    connect(&self->m_socket, &QTcpSocket::readyRead, self, [self] {
        self->m_reader.append(self->m_socket.readAll());
        if (std::optional<WireMessage> answer = self->m_reader.next())
            self->finish(std::move(answer));
        else if (self->m_reader.failed())
            self->finish(std::nullopt);
    });
    connect(&self->m_socket, &QTcpSocket::errorOccurred, self, [self] { self->finish(std::nullopt); });
    self->m_timeout.start(timeoutMs);
    self->m_socket.connectToHost(address, port);
}

void AsyncRequest::finish(std::optional<WireMessage> answer)
{
    if (m_done)
        return;
    m_done = true;
    m_timeout.stop();
    m_socket.abort();
    // The owner may have gone while we waited; then nobody is left to tell.
    if (m_callback && m_context)
        m_callback(std::move(answer));
    deleteLater();
}

} // namespace platform::tethering
