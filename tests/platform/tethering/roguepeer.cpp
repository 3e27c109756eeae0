/*
 * A peer that misbehaves on purpose, driven by its mode string. The constructor picks its
 * identifier and address from the mode. It then binds a shared discovery socket, a separate socket
 * for sending answers and a TCP server, watches standard input for its end, and prints the READY
 * line. `answerDiscoveries` replies to each valid Discover datagram with an Announce. `accept`
 * gives each connection its own reader and byte count, and answers the first whole request after
 * the mode's delay before disconnecting.
 */
#include "roguepeer.h"

#include "platform/tethering/wirereader.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <memory>
#include <unistd.h>

using platform::tethering::MessageKind;
using platform::tethering::WireMessage;
using platform::tethering::WireReader;

RoguePeer::RoguePeer(const QString &mode, quint16 discoveryPort)
    : m_mode(mode), m_identifier(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // "slow:250" gives a 250 ms delay. Other modes leave it at 0, but answers still go out through
    // a zero-delay timer.
    if (mode.startsWith(QLatin1String("slow:")))
        m_delayMs = mode.mid(5).toInt();
    QHostAddress address(QHostAddress::LocalHost);
    if (mode.startsWith(QLatin1String("as:"))) {
        m_identifier = mode.mid(3);
        address = QHostAddress(QStringLiteral("127.0.0.2"));
    }
    // ShareAddress and ReuseAddressHint let this socket share the discovery port with other
    // listeners on the same machine.
    m_discovery.bind(QHostAddress::AnyIPv4, discoveryPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    // Port 0 picks a free port. Announces leave from `address`, so in "as:" mode they come from
    // 127.0.0.2.
    m_answers.bind(address, 0);
    connect(&m_discovery, &QUdpSocket::readyRead, this, &RoguePeer::answerDiscoveries);
    m_server.listen(address);
    connect(&m_server, &QTcpServer::newConnection, this, &RoguePeer::accept);
    // Ends with the test's end of input, like the test peer.
    connect(&m_stdin, &QSocketNotifier::activated, this, [] {
        char buffer[256];
        // Reading consumes the waiting input so the notifier does not fire again for the same
        // bytes. A result of 0 (end of input) or of an error quits.
        if (::read(0, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    QFile out;
    // File descriptor 1, unbuffered, so the READY line reaches the test at once.
    out.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered);
    out.write(QStringLiteral("READY %1 %2\n").arg(m_identifier).arg(m_server.serverPort()).toUtf8());
}

void RoguePeer::answerDiscoveries()
{
    while (m_discovery.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_discovery.receiveDatagram();
        // Datagrams that are not a valid Discover are skipped without an answer.
        if (!WireReader::fromDatagram(datagram.data(), {MessageKind::Discover}))
            continue;
        WireMessage announce(MessageKind::Announce);
        announce.setText("manager", m_identifier)
            .setText("text", QStringLiteral("Glintwave"))
            .setPort("port", m_server.serverPort());
        // The answer goes back to the address and port the Discover came from.
        m_answers.writeDatagram(announce.encode(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void RoguePeer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto reader = std::make_shared<WireReader>(QSet<MessageKind>{MessageKind::Pair, MessageKind::ProfilesRequest,
                                                                     MessageKind::Connect, MessageKind::Resource,
                                                                     MessageKind::Shutdown});
        // Shared, so that the reader and byte count last as long as the connection's slot and keep
        // their state between readyRead calls.
        auto received = std::make_shared<qint64>(0);
        // The socket deletes itself on disconnect. Both lambdas use it as their context, so they
        // go with it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reader, received] {
            const QByteArray bytes = socket->readAll();
            *received += bytes.size();
            // In "cut-resource" mode, a connection is aborted once it has sent more than 64 KiB. A
            // 1 MiB picture, for example, is cut after a little over 64 KiB arrive.
            if (m_mode == QLatin1String("cut-resource") && *received > 64 * 1024) {
                socket->abort();
                return;
            }
            // Frames that are not yet whole wait for more bytes; a failed read is never answered.
            if (reader->append(bytes) != WireReader::State::Done)
                return;
            const WireMessage request = reader->take();
            // Every kind not handled below (Connect, Resource and Shutdown) gets a positive Ack.
            WireMessage answer = platform::tethering::ackMessage(true);
            if (request.kind() == MessageKind::Pair) {
                answer = WireMessage(MessageKind::PairReply);
                answer.setText("manager", m_identifier).setText("status", QStringLiteral("ok"));
            } else if (request.kind() == MessageKind::ProfilesRequest) {
                answer = WireMessage(MessageKind::ProfilesReply);
                answer.setText("manager", m_identifier)
                    .setProfiles({{QStringLiteral("rogue"), QStringLiteral("GlintwaveApp1:66")}});
            } else if (request.kind() == MessageKind::Connect && m_mode == QLatin1String("stall-connect")) {
                // In "stall-connect" mode a Connect gets no answer, and the connection stays open.
                return;
            }
            // The answer is captured by value and written after `m_delayMs`, and then the
            // connection is closed. Each connection therefore serves a single request.
            QTimer::singleShot(m_delayMs, socket, [socket, answer] {
                socket->write(answer.encode());
                socket->disconnectFromHost();
            });
        });
    }
}
