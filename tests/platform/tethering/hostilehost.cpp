/*
 * Plays hostile hosts on the LAN against a manager listening on loopback, from the test's own
 * process. The static helpers build loopback addresses and pair requests. `request` sends one
 * frame from a chosen address and blocks until a reply frame is read or the connection ends.
 * `pairStrangers` calls it once per made-up identity. `holdConnections` adds one Held slot per
 * wanted connection, and `open` keeps each slot connected, writing only a header and reconnecting
 * shortly after every drop until the destructor sets `m_ending`. `allTried` reports whether every
 * slot has connected at least once.
 */
#include "hostilehost.h"

#include "platform/tethering/wirereader.h"
#include "tests/support/testsupport.h"

#include <QTcpSocket>
#include <QTimer>

using platform::tethering::MessageKind;
using platform::tethering::WireMessage;
using platform::tethering::WireReader;

HostileHost::~HostileHost()
{
    // Set before the sockets are deleted, so that the disconnections this causes do not schedule a
    // new `open` for their slots.
    m_ending = true;
    for (const Held &held : std::as_const(m_held))
        delete held.socket;
}

QHostAddress HostileHost::loopback(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

WireMessage HostileHost::pairRequest(const QString &identifier)
{
    WireMessage pair(MessageKind::Pair);
    pair.setText("manager", identifier).setText("text", QStringLiteral("Glintwave")).setPort("port", 9);
    return pair;
}

std::optional<WireMessage> HostileHost::request(quint16 port, const WireMessage &message, const QHostAddress &from)
{
    QTcpSocket socket;
    socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(message.encode());
    // Only the three reply kinds are accepted. Any other frame leaves the reader not Done, and the
    // caller then gets nullopt.
    WireReader reader({MessageKind::PairReply, MessageKind::ProfilesReply, MessageKind::Ack});
    testsupport::waitUntil(
        [&] {
            reader.append(socket.readAll());
            // The wait stops when the reader has finished (or failed) or when the manager has
            // closed the connection, at the latest after 5000 ms.
            return reader.state() != WireReader::State::Reading || socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    // One more read catches bytes that arrived together with the close, after the last check in
    // the wait.
    reader.append(socket.readAll());
    if (reader.state() != WireReader::State::Done)
        return std::nullopt;
    return reader.take();
}

QStringList HostileHost::pairStrangers(int count, const QList<QHostAddress> &from)
{
    QStringList statuses;
    for (int i = 0; i < count; ++i) {
        const std::optional<WireMessage> reply =
            request(m_port, pairRequest(QStringLiteral("stranger-%1").arg(i)), from.at(i % from.size()));
        // A missing reply still adds an entry, an empty status, so entry i always belongs to
        // stranger-i.
        statuses.append(reply ? reply->text("status") : QString());
    }
    return statuses;
}

void HostileHost::holdConnections(const QList<QHostAddress> &from, int perAddress)
{
    for (const QHostAddress &address : from) {
        for (int i = 0; i < perAddress; ++i) {
            // The slot is addressed by index from here on, because the lambdas in `open` capture
            // the index and reach the slot through `m_held` each time.
            m_held.append({address});
            open(int(m_held.size()) - 1);
        }
    }
}

bool HostileHost::allTried() const
{
    return std::all_of(m_held.cbegin(), m_held.cend(), [](const Held &held) { return held.tried; });
}

void HostileHost::open(int index)
{
    Held &held = m_held[index];
    // When a slot is reopened, its old socket is only marked for deletion. `open` is then running
    // from a timer whose context is that socket, so it is not deleted directly.
    if (held.socket)
        held.socket->deleteLater();
    auto *socket = new QTcpSocket;
    held.socket = socket;
    socket->bind(held.from);
    // A whole header that announces a body, which never comes.
    const QByteArray header = WireMessage(MessageKind::Connect)
                                  .setText("manager", QStringLiteral("holder"))
                                  .setText("profile", QStringLiteral("p"))
                                  .encode()
                                  .left(WireMessage::kHeaderSize);
    connect(socket, &QTcpSocket::connected, this, [this, index, socket, header] {
        // Set on the first successful connection and never cleared, so a slot that was later
        // refused still counts as tried.
        m_held[index].tried = true;
        socket->write(header);
    });
    // Opened again at once when dropped or refused, as the slot frees.
    connect(socket, &QTcpSocket::stateChanged, this, [this, index, socket](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState && !m_ending)
            QTimer::singleShot(10, socket, [this, index] { open(index); });
    });
    socket->connectToHost(QHostAddress::LocalHost, m_port);
}
