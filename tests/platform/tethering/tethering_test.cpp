// The tethering layer between this process and a peer process on loopback: discovery, pairing,
// profile lists, streams, shutdown announcements, and what a hostile peer cannot do to us.
#include "hostilehost.h"
#include "peerprocess.h"
#include "platform/core/busywait.h"
#include "platform/core/platformerror.h"
#include "platform/tethering/tetheringappprofile.h"
#include "platform/tethering/tetheringmanager.h"
#include "platform/tethering/wiremessage.h"
#include "platform/tethering/wirereader.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"

#include <QBuffer>
#include <QCborMap>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <memory>
#include <optional>

using platform::tethering::InfoList;
using platform::tethering::ManagerInfo;
using platform::tethering::MessageKind;
using platform::tethering::NetworkEngine;
using platform::tethering::ProfileInfo;
using platform::tethering::Resource;
using platform::tethering::TetheringAppProfile;
using platform::tethering::TetheringManager;
using platform::tethering::WireMessage;

namespace {

using testsupport::raisedMessage;

// Builds a bare ten-byte frame header: the four magic bytes, a version byte, a kind byte and the
// body length, most significant byte first. For example, a length of 1 ends in 00 00 00 01.
QByteArray header(char version, char kind, quint32 length)
{
    QByteArray bytes("GLTW");
    bytes.append(version);
    bytes.append(kind);
    bytes.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    return bytes;
}

// A resource's frame up to the first byte of a payload of `size` bytes.
QByteArray resourceWithoutItsPayload(const QString &manager, const QString &profile, quint32 size)
{
    // A real frame with an empty payload is built first, so that everything before the payload is
    // encoded by the code under test.
    QByteArray bytes = WireMessage(MessageKind::Resource)
                           .setText("manager", manager)
                           .setText("profile", profile)
                           .setText("hint", QStringLiteral("Picture"))
                           .setPayload({})
                           .encode();
    // The empty payload's head (0x40) becomes the head of `size` bytes.
    bytes.chop(1);
    bytes.append(char(0x5a))
        .append(char(size >> 24))
        .append(char(size >> 16))
        .append(char(size >> 8))
        .append(char(size));
    // The body length counts everything after the header plus the payload that is never written.
    // With a size of 1 MiB, the frame announces 1 MiB more than it carries.
    const quint32 body = quint32(bytes.size() - WireMessage::kHeaderSize) + size;
    // Only the four length bytes, from offset 6, are taken from the new header. The encoded magic,
    // version and kind stay as they are.
    bytes.replace(6, 4, header(1, 9, body).mid(6));
    return bytes;
}

QList<QHostAddress> loopbacks(const QList<int> &numbers)
{
    QList<QHostAddress> addresses;
    for (const int n : numbers)
        addresses.append(HostileHost::loopback(n));
    return addresses;
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TetheringTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets a new manager on a random discovery port from 20000 to 59999, with a
    // 250 ms discovery window and time-outs of 1000 and 2000 ms.
    void init()
    {
        m_port = quint16(QRandomGenerator::global()->bounded(20000, 60000));
        m_manager = std::make_unique<TetheringManager>();
        m_manager->setText(QStringLiteral("Glintwave"));
        m_manager->setDiscoveryPort(m_port);
        m_manager->setDiscoveryWindowMs(250);
        m_manager->setTimeouts(1000, 2000);
        m_profile = std::make_unique<TetheringAppProfile>(m_manager.get());
        m_profile->setText(QStringLiteral("GlintwaveApp1:5"));
        m_profile->setOnResourceReceived([this](const Resource &resource) { m_received.append(resource); });
        m_manager->setEnabled(true);
        m_profile->setEnabled(true);
        // `m_received` is a member that outlives each test function, so it is emptied here.
        m_received.clear();
    }
    void cleanup()
    {
        // The profile was made with the manager's pointer, so it goes first.
        m_profile.reset();
        m_manager.reset();
    }

    void managerIsConfinedToLoopbackByTheEnvironment()
    {
        // The test environment is expected to confine the manager to loopback; other tests rely on
        // this.
        QCOMPARE(m_manager->allowedAdapter(), platform::tethering::AllowedAdapter::Loopback);
    }

    void discoveryFindsThePeerWithItsText()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port, {QStringLiteral("--manager-text"), QStringLiteral("Other Text")}));
        std::optional<InfoList<ManagerInfo>> found;
        m_manager->setOnEndManagersDiscovery([&](const InfoList<ManagerInfo> &managers) { found = managers; });
        m_manager->discoverManagers();
        QVERIFY(testsupport::waitUntil([&] { return found.has_value(); }));
        // Only the peer is found; our own manager is not listed among the managers it discovers.
        QCOMPARE(found->count(), 1);
        QCOMPARE(found->at(0).identifier, peer.managerIdentifier());
        QCOMPARE(found->at(0).text, QStringLiteral("Other Text"));
        QCOMPARE(found->at(0).port, peer.tcpPort());
    }

    void discoveryOnASwitchedOffManagerRaises()
    {
        m_manager->setEnabled(false);
        QCOMPARE(raisedMessage([&] { m_manager->discoverManagers(); }),
                 QStringLiteral("Manager %1 is disabled").arg(m_manager->identifier()));
    }

    void listIndexOutsideRaises()
    {
        // Out-of-range indices raise both above the end of an empty list and below zero.
        QCOMPARE(raisedMessage([&] { m_manager->remoteProfiles().at(0); }), QStringLiteral("Argument out of range"));
        QCOMPARE(raisedMessage([&] { m_manager->pairedManagers().at(-1); }), QStringLiteral("Argument out of range"));
    }

    void pairingListsThePeersProfiles_data()
    {
        QTest::addColumn<QString>("peerPassword");
        QTest::addColumn<QString>("ourAnswer");
        QTest::addColumn<bool>("paired");
        QTest::newRow("no password asked") << QString() << QString() << true;
        QTest::newRow("password asked and given") << QStringLiteral("1234") << QStringLiteral("1234") << true;
        QTest::newRow("wrong password given") << QStringLiteral("1234") << QStringLiteral("4321") << false;
    }
    void pairingListsThePeersProfiles()
    {
        QFETCH(QString, peerPassword);
        QFETCH(QString, ourAnswer);
        QFETCH(bool, paired);
        QStringList arguments{QStringLiteral("--profile"), QStringLiteral("GlintwaveApp1:9"),
                              QStringLiteral("--profile"), QStringLiteral("Foreign")};
        // An empty password column means the peer is started without "--password".
        if (!peerPassword.isEmpty())
            arguments << QStringLiteral("--password") << peerPassword;
        PeerProcess peer;
        QVERIFY(peer.start(m_port, arguments));
        QStringList asked;
        m_manager->setOnRequestManagerPassword([&](const QString &remote, QString &password) {
            asked.append(remote);
            password = ourAnswer;
        });
        std::optional<InfoList<ManagerInfo>> found;
        bool profilesDiscovered = false;
        m_manager->setOnEndManagersDiscovery([&](const InfoList<ManagerInfo> &managers) {
            found = managers;
            // Pairing starts from inside the discovery callback, with the first manager found.
            m_manager->pairManager(managers.at(0));
        });
        m_manager->setOnEndProfilesDiscovery([&](const InfoList<ProfileInfo> &) { profilesDiscovered = true; });
        m_manager->discoverManagers();
        QVERIFY(testsupport::waitUntil([&] { return found.has_value(); }));

        if (paired) {
            QVERIFY(testsupport::waitUntil([&] { return profilesDiscovered; }));
            QCOMPARE(m_manager->pairedManagers().count(), 1);
            QCOMPARE(m_manager->remoteProfiles().count(), 2);
            QCOMPARE(m_manager->remoteProfiles().at(0).text, QStringLiteral("GlintwaveApp1:9"));
            QCOMPARE(m_manager->remoteProfiles().at(1).text, QStringLiteral("Foreign"));
            QCOMPARE(m_manager->remoteProfiles().at(0).managerIdentifier, peer.managerIdentifier());
        } else {
            QVERIFY(testsupport::waitUntil([&] { return !asked.isEmpty(); }));
            // The pairing with the wrong password has been answered, and nothing followed.
            QVERIFY(testsupport::waitUntil([&] { return m_manager->requestsInFlight() == 0; }));
            QCOMPARE(m_manager->pairedManagers().count(), 0);
            QVERIFY(!profilesDiscovered);
        }
        // We are asked for a password only when the peer wants one, and then exactly once, for the
        // peer's identifier.
        QCOMPARE(asked, peerPassword.isEmpty() ? QStringList() : QStringList{peer.managerIdentifier()});

        // Unpairing must leave both lists empty, whether or not the pairing succeeded.
        m_manager->unPairManager(found->at(0));
        QCOMPARE(m_manager->pairedManagers().count(), 0);
        QCOMPARE(m_manager->remoteProfiles().count(), 0);
    }

    void sendingAStreamDeliversBytesAndDescription()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        const ProfileInfo remote = pairWith(peer);
        // A 7×5 PNG of one colour, so the peer's report of the size and first pixel can be checked
        // exactly.
        QImage picture(7, 5, QImage::Format_ARGB32);
        picture.fill(0xFF112233);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");

        QVERIFY(m_profile->connect(remote));
        QVERIFY(m_profile->sendStream(remote, QStringLiteral("PictureGlintwaveApp1:77|a|b.jpg"), png));
        const QString line = peer.waitForLine(QStringLiteral("RESOURCE "));
        // The peer reports the hint percent-encoded, then the byte count, the size and the pixel
        // colour.
        QCOMPARE(line, QStringLiteral("RESOURCE %1 %2 7x5 ff112233")
                           .arg(QString::fromLatin1(
                                    QUrl::toPercentEncoding(QStringLiteral("PictureGlintwaveApp1:77|a|b.jpg"))),
                                QString::number(png.size())));
    }

    void sendingToAnUnusableProfileRaises_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("message");
        QTest::newRow("profile not listed") << false << QStringLiteral("Can't find profile %1");
        QTest::newRow("profile listed but not connected") << true << QStringLiteral("Profile %1 is not connected");
    }
    void sendingToAnUnusableProfileRaises()
    {
        QFETCH(bool, known);
        QFETCH(QString, message);
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        ProfileInfo remote = pairWith(peer);
        // A made-up identifier makes the profile unknown. A real one is known but has never been
        // connected, because `connect` is not called here.
        if (!known)
            remote.identifier = QStringLiteral("not-a-profile");
        QCOMPARE(raisedMessage([&] { m_profile->sendStream(remote, QStringLiteral("Picture"), "x"); }),
                 message.arg(remote.identifier));
        // Neither failed send may reach the peer.
        QVERIFY(peer.lines().filter(QStringLiteral("RESOURCE")).isEmpty());
    }

    void aPeersShutdownReachesUs()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        pairWith(peer);
        QString shutdown;
        m_manager->setOnRemoteManagerShutdown([&](const QString &identifier) { shutdown = identifier; });
        peer.command(QStringLiteral("disable"));
        QVERIFY(testsupport::waitUntil([&] { return !shutdown.isEmpty(); }));
        QCOMPARE(shutdown, peer.managerIdentifier());
        // The peer's shutdown also drops its profiles and its pairing on our side.
        QCOMPARE(m_manager->remoteProfiles().count(), 0);
        QCOMPARE(m_manager->pairedManagers().count(), 0);
    }

    void ourShutdownReachesThePeer()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        pairWith(peer);
        m_manager->setEnabled(false);
        QCOMPARE(peer.waitForLine(QStringLiteral("SHUTDOWN ")), QStringLiteral("SHUTDOWN ") + m_manager->identifier());
    }

    void ourShutdownReachesThePeerAlsoWhenTheManagerGoesAtTheEnd()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        pairWith(peer);
        const QString identifier = m_manager->identifier();
        // As at the end of the program: no event loop of ours runs any more.
        m_profile.reset();
        m_manager.reset();
        QCOMPARE(peer.waitForLine(QStringLiteral("SHUTDOWN ")), QStringLiteral("SHUTDOWN ") + identifier);
    }

    void aPeerSendsToUsOnlyOncePaired()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        testsupport::Sandbox sandbox;
        const QString file = testfiles::writePng(sandbox.filePath(QStringLiteral("p.png")), 0xFF00FF00, QSize(3, 2));
        // The "%20" in the command reaches us as a space in the hint.
        peer.command(QStringLiteral("send Picture%20x ") + file);
        QVERIFY(testsupport::waitUntil([&] { return !m_received.isEmpty(); }));
        QCOMPARE(m_received.first().hint, QStringLiteral("Picture x"));
        QCOMPARE(QImage::fromData(m_received.first().bytes).size(), QSize(3, 2));
        // The peer pairs with us itself before sending, so it now appears among our paired
        // managers.
        QCOMPARE(m_manager->pairedManagers().at(0).identifier, peer.managerIdentifier());
    }

    void picturesArrivingTogetherReachAWaitingHandlerOneAfterAnother()
    {
        // A handler that waits for its picture's decode in a local loop; the next picture must not
        // start inside that wait.
        int running = 0;
        int overlapping = 0;
        m_profile->setOnResourceReceived([&](const Resource &resource) {
            // Adds the number of handlers already running when this one starts, so any re-entry
            // during the wait makes `overlapping` non-zero.
            overlapping += running;
            ++running;
            platform::core::BusyWait wait;
            // The local wait ends after 100 ms, or after 5000 ms at the latest.
            QTimer::singleShot(100, &wait, [&wait] { wait.finish(); });
            wait.wait(5000);
            m_received.append(resource);
            --running;
        });
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        testsupport::Sandbox sandbox;
        const QString file = testfiles::writePng(sandbox.filePath(QStringLiteral("p.png")), 0xFF00FF00, QSize(3, 2));
        peer.command(QStringLiteral("sendmany 3 Picture ") + file);
        // MANY <acknowledged> <given up> ...
        QCOMPARE(peer.waitForLine(QStringLiteral("MANY ")).split(QLatin1Char(' ')).value(1), QStringLiteral("3"));
        QCOMPARE(m_received.size(), 3);
        QCOMPARE(overlapping, 0);
    }

    void aProfileThatDoesNotAnswerIsNotAskedAgainAtOnce_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("connections");
        QTest::newRow("never answers: not asked again") << true << 1;
        QTest::newRow("hangs up: asked again") << false << 2;
    }
    void aProfileThatDoesNotAnswerIsNotAskedAgainAtOnce()
    {
        QFETCH(bool, silent);
        QFETCH(int, connections);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int accepted = 0;
        // A silent server keeps each connection open without answering; otherwise it closes each
        // one at once.
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++accepted;
                if (!silent)
                    socket->close();
            }
        });
        // A made-up profile pointing at the local server, which never speaks the protocol.
        ProfileInfo remote{QStringLiteral("p"), QStringLiteral("GlintwaveApp1:1"), QStringLiteral("m"),
                           QHostAddress::LocalHost, server.serverPort()};
        QElapsedTimer clock;
        clock.start();
        const QString first = raisedMessage([&] { m_profile->connect(remote); });
        QVERIFY(!first.isEmpty());
        // The first attempt must fail within 5 s, well inside what the 1000 ms connect time-out
        // allows.
        QVERIFY(clock.elapsed() < 5000);
        const QString second = raisedMessage([&] { m_profile->connect(remote); });
        QVERIFY(!second.isEmpty());
        // A silent profile fails the second time with the same message and no new connection, so
        // `accepted` stays 1. One that hung up is tried again, giving 2.
        if (silent)
            QCOMPARE(second, first);
        QCOMPARE(accepted, connections);
    }

    void malformedRequestsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("hello there, this is no frame at all");
        QTest::newRow("other version") << header(2, 7, 0);
        QTest::newRow("unknown kind") << header(1, 99, 1) + QByteArray(1, '\xa0');
        // A control frame whose body is 70 KiB, all of which is sent.
        QTest::newRow("control message over its cap") << header(1, 7, 70 * 1024) + QByteArray(70 * 1024, 'x');
        // The length field's largest value, far beyond 64 MiB, followed by only 1 KiB.
        QTest::newRow("stream over 64 MiB announced") << header(1, 9, 0xFFFFFFFFu) + QByteArray(1024, 'x');
        QTest::newRow("body not a map") << header(1, 7, 1) + QByteArray(1, '\x01');
        const QByteArray fromStranger = WireMessage(MessageKind::Resource)
                                            .setText("manager", QStringLiteral("stranger"))
                                            .setText("profile", QStringLiteral("x"))
                                            .setText("hint", QStringLiteral("Picture"))
                                            .setPayload("png")
                                            .encode();
        // A well-formed resource frame, but from a manager we have never paired with.
        QTest::newRow("resource from an unpaired manager") << fromStranger;
    }
    void malformedRequestsAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, m_manager->tcpPort());
        QVERIFY(raw.waitForConnected(2000));
        raw.write(bytes);
        // The manager must close each bad connection itself within 3 s, and no resource may reach
        // the handler.
        QVERIFY(testsupport::waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 3000));
        QVERIFY(m_received.isEmpty());

        QUdpSocket udp;
        // The same bytes, sent as a datagram to the discovery port.
        udp.writeDatagram(bytes, QHostAddress::LocalHost, m_port);

        // A full pairing afterwards shows that neither the bad connection nor the bad datagram
        // left the manager unusable.
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        pairWith(peer);
    }

    void onlyTheAllowedAdapterIsUsed_data()
    {
        QTest::addColumn<bool>("loopbackSetting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("permitted");
        QTest::newRow("network: a LAN host") << false << QStringLiteral("192.168.1.20") << true;
        QTest::newRow("network: this machine's loopback") << false << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("network: another loopback address") << false << QStringLiteral("127.4.5.6") << false;
        QTest::newRow("network: IPv6 loopback") << false << QStringLiteral("::1") << false;
        QTest::newRow("network: no address") << false << QString() << false;
        QTest::newRow("loopback setting: loopback") << true << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("loopback setting: a LAN host") << true << QStringLiteral("192.168.1.20") << false;
    }
    void onlyTheAllowedAdapterIsUsed()
    {
        QFETCH(bool, loopbackSetting);
        QFETCH(QString, address);
        QFETCH(bool, permitted);
        using platform::tethering::Adapters;
        using platform::tethering::AllowedAdapter;
        // A pure check of the address rule. With the network setting, every loopback address and
        // an empty address are refused; with the loopback setting, only loopback is allowed.
        QCOMPARE(Adapters::permits(loopbackSetting ? AllowedAdapter::Loopback : AllowedAdapter::Network,
                                   QHostAddress(address)),
                 permitted);
    }

    void connectionsHeldByAHostLockNoPeerOut_data()
    {
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<int>("perAddress");
        QTest::newRow("ten from one address") << QList<int>{2} << 10;
        QTest::newRow("four from each of four addresses") << QList<int>{2, 3, 4, 5} << 4;
        QList<int> sixteen;
        for (int n = 2; n < 18; ++n)
            sixteen.append(n);
        QTest::newRow("one from each of sixteen addresses") << sixteen << 1;
    }
    void connectionsHeldByAHostLockNoPeerOut()
    {
        QFETCH(QList<int>, addresses);
        QFETCH(int, perAddress);
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        pairWith(peer);
        // Each connection sends a whole header and then nothing, and is opened again when dropped.
        HostileHost hostile(m_manager->tcpPort());
        hostile.holdConnections(loopbacks(addresses), perAddress);
        // Each held slot must have connected at least once, so the peer's picture really competes
        // with all of them.
        QVERIFY(testsupport::waitUntil([&] { return hostile.allTried(); }));

        // The peer must still get its picture through and report it as acknowledged.
        QCOMPARE(peerSendsUsAPicture(peer).left(6), QStringLiteral("SENT 1"));
        QCOMPARE(m_received.size(), 1);
    }

    void connectionsAreBoundedAtTheirEdges_data()
    {
        QTest::addColumn<int>("peerAddresses");
        QTest::addColumn<QList<int>>("perAddress");
        QTest::addColumn<int>("served");
        // `peerAddresses` addresses are paired and used first, which makes them peers. The rows
        // show at most 4 connections per address, 8 from strangers and 16 from peers.
        QTest::newRow("4 from one address") << 0 << QList<int>{4} << 4;
        QTest::newRow("a 5th from one address") << 0 << QList<int>{5} << 4;
        QTest::newRow("8 from strangers") << 0 << QList<int>{4, 4} << 8;
        QTest::newRow("a 9th from strangers") << 0 << QList<int>{4, 4, 1} << 8;
        QTest::newRow("16 from peers") << 4 << QList<int>{4, 4, 4, 4} << 16;
        QTest::newRow("a 17th from peers") << 5 << QList<int>{4, 4, 4, 4, 1} << 16;
    }
    void connectionsAreBoundedAtTheirEdges()
    {
        QFETCH(int, peerAddresses);
        QFETCH(QList<int>, perAddress);
        QFETCH(int, served);
        // No connection may end for its silence while the others are opened.
        restart(testsupport::scaledTimeout(20000), testsupport::scaledTimeout(60000));
        for (int i = 0; i < peerAddresses; ++i) {
            const QString peer = QStringLiteral("peer-%1").arg(i);
            // Pairing and then using from 127.0.0.(2+i) makes that address a peer.
            QVERIFY(ask(HostileHost::pairRequest(peer), HostileHost::loopback(2 + i)));
            QVERIFY(use(peer, HostileHost::loopback(2 + i)));
        }
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < perAddress.size(); ++i) {
            for (int k = 0; k < perAddress.at(i); ++k) {
                // One after the other, so that the manager takes them in this order.
                std::unique_ptr<QTcpSocket> socket = connectedFrom(HostileHost::loopback(2 + i));
                QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
                sockets.push_back(std::move(socket));
            }
        }
        WireMessage request(MessageKind::Connect);
        // No manager called "nobody" is paired, so each connection the manager took answers with
        // "not paired".
        request.setText("manager", QStringLiteral("nobody")).setText("profile", QStringLiteral("p"));
        for (const auto &socket : sockets)
            socket->write(request.encode());
        // A connection that was taken is answered ("not paired"); one that was not is closed.
        QVERIFY(testsupport::waitUntil([&] {
            return std::all_of(sockets.cbegin(), sockets.cend(), [](const auto &socket) {
                // A socket is settled once it has an answer or has been closed.
                return socket->bytesAvailable() > 0 || socket->state() == QAbstractSocket::UnconnectedState;
            });
        }));
        QList<bool> answered;
        for (const auto &socket : sockets)
            answered.append(socket->bytesAvailable() > 0);
        QList<bool> expected(sockets.size(), false);
        // Connections were taken in the order they were opened. For "a 5th from one address", the
        // expected list is true, true, true, true, false.
        std::fill_n(expected.begin(), served, true);
        QCOMPARE(answered, expected);
    }

    void aQuietConnectionIsDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("payload");
        const QByteArray connect = WireMessage(MessageKind::Connect)
                                       .setText("manager", QStringLiteral("quiet"))
                                       .setText("profile", QStringLiteral("p"))
                                       .encode();
        // Each row stops at a different point: inside the header, after the header, one byte short
        // of the request, or inside a payload.
        QTest::newRow("part of a header") << connect.left(5) << false;
        QTest::newRow("a header, then nothing") << connect.left(WireMessage::kHeaderSize) << false;
        QTest::newRow("part of a request, then nothing") << connect.chopped(3) << false;
        QTest::newRow("part of a payload, then nothing") << QByteArray(1000, 'x') << true;
    }
    void aQuietConnectionIsDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, payload);
        // A connection that keeps sending is bounded by the transfer time-out, far beyond this test.
        restart(1000, testsupport::scaledTimeout(600000));
        const QHostAddress from = HostileHost::loopback(2);
        if (payload) {
            QVERIFY(ask(HostileHost::pairRequest(QStringLiteral("quiet")), from));
            bytes.prepend(resourceWithoutItsPayload(QStringLiteral("quiet"), m_profile->identifier(), 1024 * 1024));
        }
        const std::unique_ptr<QTcpSocket> socket = connectedFrom(from);
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
        socket->write(bytes);
        QVERIFY(testsupport::waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 20000));
        // The connection is dropped without any answer.
        QCOMPARE(socket->readAll(), QByteArray());
    }

    void payloadsFromOneHostLeaveRoomForPeers_data()
    {
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<bool>("used");
        // Either two addresses that paired but never used their pairings, or one address whose two
        // pairings were used.
        QTest::newRow("two addresses, pairings never used") << QList<int>{2, 3} << false;
        QTest::newRow("one address, pairings used") << QList<int>{2, 2} << true;
    }
    void payloadsFromOneHostLeaveRoomForPeers()
    {
        QFETCH(QList<int>, addresses);
        QFETCH(bool, used);
        // The payloads that never come are not dropped while the test runs.
        restart(testsupport::scaledTimeout(20000), testsupport::scaledTimeout(60000));
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        std::vector<std::unique_ptr<QTcpSocket>> hogs;
        for (int i = 0; i < addresses.size(); ++i) {
            const QString hog = QStringLiteral("hog-%1").arg(i);
            const QHostAddress from = HostileHost::loopback(addresses.at(i));
            QVERIFY(ask(HostileHost::pairRequest(hog), from));
            if (used)
                QVERIFY(use(hog, from));
            std::unique_ptr<QTcpSocket> socket = connectedFrom(from);
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
            // Each hog announces a payload of the whole stream limit and sends none of it.
            socket->write(resourceWithoutItsPayload(hog, m_profile->identifier(), quint32(WireMessage::kStreamLimit)));
            hogs.push_back(std::move(socket));
        }
        // One of them gets its 64 MiB; the other is told why not.
        platform::tethering::WireReader refusal({MessageKind::Ack});
        QVERIFY(testsupport::waitUntil([&] {
            for (const auto &socket : hogs)
                refusal.append(socket->readAll());
            return refusal.state() != platform::tethering::WireReader::State::Reading;
        }));
        // The refusal names the reason.
        QCOMPARE(refusal.take().text("error"), QStringLiteral("busy receiving other pictures"));

        // Even with one 64 MiB payload claimed, the peer's picture still gets through.
        QCOMPARE(peerSendsUsAPicture(peer).left(6), QStringLiteral("SENT 1"));
        QCOMPARE(m_received.size(), 1);
    }

    void picturesWaitingForTheHandlerAreBoundedPerAddress_data()
    {
        // Pictures of no bytes, one sent from 127.0.0.N for each N, and two more from 127.0.0.2
        // that never come whole (lacking -1: none), whose frames leave room in the address's
        // bytes for a picture of no bytes (lacking 0) or lack bytes for it; then one more
        // picture of no bytes from 127.0.0.2, taken or answered "busy".
        QTest::addColumn<QList<int>>("heldFrom");
        QTest::addColumn<int>("lacking");
        QTest::addColumn<bool>("taken");
        QTest::newRow("3 waiting from one address: a 4th is taken") << QList<int>{2, 2, 2} << -1 << true;
        QTest::newRow("4 waiting from one address: a 5th is busy") << QList<int>{2, 2, 2, 2} << -1 << false;
        QTest::newRow("4 waiting from another address: one more is taken") << QList<int>{3, 3, 3, 3} << -1 << true;
        // A picture of no bytes counts its whole frame.
        QTest::newRow("frames that leave room for one of no bytes: taken") << QList<int>() << 0 << true;
        QTest::newRow("frames that leave a byte too little: busy") << QList<int>() << 1 << false;
    }
    void picturesWaitingForTheHandlerAreBoundedPerAddress()
    {
        QFETCH(QList<int>, heldFrom);
        QFETCH(int, lacking);
        QFETCH(bool, taken);
        // The transfer that never comes whole is not dropped while the test runs.
        restart(testsupport::scaledTimeout(20000), testsupport::scaledTimeout(60000));
        for (const int n : {2, 3}) {
            const QString host = QStringLiteral("host-%1").arg(n);
            // Both hosts pair and use their pairings, so their pictures are accepted as coming
            // from peers.
            QVERIFY(ask(HostileHost::pairRequest(host), HostileHost::loopback(n)));
            QVERIFY(use(host, HostileHost::loopback(n)));
        }
        // From here until the last answer our event loop does not run, so no picture reaches the
        // handler: each one sent waits for it.
        for (const int n : std::as_const(heldFrom)) {
            // Sent whole, without waiting for the answer, as a host that streams does.
            const std::unique_ptr<QTcpSocket> socket = connectedFromWithoutEvents(HostileHost::loopback(n));
            socket->write(noBytes(QStringLiteral("host-%1").arg(n)));
            QVERIFY(writtenWithoutEvents(*socket));
            // Closed once fully written, without waiting for an answer.
            socket->disconnectFromHost();
        }
        // The network thread may read connections in any order: the last picture must come after
        // these have been taken in. Posted events bring them in; the handler's timer stays still.
        QVERIFY(arrivedWithoutHandler(int(heldFrom.size())));
        std::vector<std::unique_ptr<QTcpSocket>> transfers;
        if (lacking >= 0) {
            // The largest payload, and one that fills the address's bytes up to the last picture.
            const QString host = QStringLiteral("host-2");
            // The head has the same length for any size, because the size always takes four bytes.
            const qint64 head = resourceWithoutItsPayload(host, m_profile->identifier(), 0).size();
            // Each announced frame counts in full. The two transfers plus the last picture then
            // total kLargestFrame + lacking: a lacking of 0 fills the address's bytes exactly, and
            // 1 is one byte over.
            const qint64 rest =
                NetworkEngine::kLargestFrame - noBytes(host).size() - 2 * head - WireMessage::kStreamLimit;
            for (const qint64 size : {WireMessage::kStreamLimit, rest + lacking}) {
                transfers.push_back(connectedFromWithoutEvents(HostileHost::loopback(2)));
                transfers.back()->write(resourceWithoutItsPayload(host, m_profile->identifier(), quint32(size)));
                QVERIFY(writtenWithoutEvents(*transfers.back()));
            }
        }
        const std::unique_ptr<QTcpSocket> last = connectedFromWithoutEvents(HostileHost::loopback(2));
        last->write(noBytes(QStringLiteral("host-2")));
        QVERIFY(writtenWithoutEvents(*last));
        // "Busy" comes at once from the network thread; a picture taken is answered by its handler.
        if (!taken)
            QVERIFY(last->waitForReadyRead(testsupport::scaledTimeout(5000)));
        platform::tethering::WireReader answer({MessageKind::Ack});
        QVERIFY(testsupport::waitUntil([&] {
            answer.append(last->readAll());
            return answer.state() != platform::tethering::WireReader::State::Reading;
        }));
        const WireMessage ack = answer.take();
        QCOMPARE(ack.flag("ok"), taken);
        QCOMPARE(ack.text("error"), taken ? QString() : QStringLiteral("busy receiving other pictures"));
        // The pictures that waited all reach the handler.
        const qsizetype expected = heldFrom.size() + (taken ? 1 : 0);
        QVERIFY(testsupport::waitUntil([&] { return m_received.size() >= expected; }));
        QCOMPARE(m_received.size(), expected);
    }

    void pairingsAreBoundedAtTheirEdges_data()
    {
        // Steps: "pair ID N" asks for a pairing from 127.0.0.N, "use ID N" asks for our profiles.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("lastStatus");
        QTest::addColumn<int>("held");
        // "ID" is paired from some address, "ID N" from 127.0.0.N.
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("gone");
        const auto strangers = [](int count, int addresses) {
            QStringList steps;
            for (int i = 0; i < count; ++i)
                steps.append(QStringLiteral("pair stranger-%1 %2").arg(i).arg(3 + i % addresses));
            return steps;
        };
        const QStringList usedPeer{QStringLiteral("pair peer 2"), QStringLiteral("use peer 2")};
        QTest::newRow("4 with one address") << strangers(4, 1) << QStringLiteral("ok") << 4
                                            << QStringList{QStringLiteral("stranger-0")} << QStringList();
        QTest::newRow("a 5th with one address forgets its oldest")
            << strangers(5, 1) << QStringLiteral("ok") << 4 << QStringList{QStringLiteral("stranger-1")}
            << QStringList{QStringLiteral("stranger-0")};
        QTest::newRow("32 in all") << strangers(32, 8) << QStringLiteral("ok") << 32
                                   << QStringList{QStringLiteral("stranger-0")} << QStringList();
        QTest::newRow("a 33rd forgets the oldest")
            << strangers(33, 9) << QStringLiteral("ok") << 32
            << QStringList{QStringLiteral("stranger-1"), QStringLiteral("stranger-32")}
            << QStringList{QStringLiteral("stranger-0")};
        QTest::newRow("a used pairing outlives 40 strangers")
            << usedPeer + strangers(40, 10) << QStringLiteral("ok") << 32
            << QStringList{QStringLiteral("peer"), QStringLiteral("stranger-39")}
            << QStringList{QStringLiteral("stranger-0")};
        QStringList allUsed;
        for (int i = 0; i < 32; ++i)
            allUsed << QStringLiteral("pair peer-%1 %2").arg(i).arg(2 + i % 8)
                    << QStringLiteral("use peer-%1 %2").arg(i).arg(2 + i % 8);
        QTest::newRow("only used pairings: a stranger is refused")
            << allUsed + QStringList{QStringLiteral("pair late 10")} << QStringLiteral("refused") << 32
            << QStringList{QStringLiteral("peer-0")} << QStringList{QStringLiteral("late")};
        const QStringList bothPeers{QStringLiteral("peer 2"), QStringLiteral("peer 3")};
        QTest::newRow("a used pairing stays beside its identifier's pairing from another address")
            << usedPeer + QStringList{QStringLiteral("pair peer 3"), QStringLiteral("use peer 3"),
                                      QStringLiteral("use peer 2")}
            << QStringLiteral("ok") << 2 << bothPeers << QStringList();
        QTest::newRow("an unused pairing stays beside its identifier's pairing from another address")
            << QStringList{QStringLiteral("pair peer 2"), QStringLiteral("pair peer 3"), QStringLiteral("use peer 3"),
                           QStringLiteral("use peer 2")}
            << QStringLiteral("ok") << 2 << bothPeers << QStringList();
    }
    void pairingsAreBoundedAtTheirEdges()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, lastStatus);
        QFETCH(int, held);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, gone);
        QString status;
        for (const QString &step : std::as_const(steps)) {
            const QStringList words = step.split(QLatin1Char(' '));
            // Every step has three words, so the third is always the address number.
            const QHostAddress from = HostileHost::loopback(words.at(2).toInt());
            if (words.at(0) == QLatin1String("use")) {
                QVERIFY2(use(words.at(1), from), qPrintable(step));
                continue;
            }
            const std::optional<WireMessage> reply = ask(HostileHost::pairRequest(words.at(1)), from);
            QVERIFY2(reply, qPrintable(step));
            // Only the last pairing answer is compared in the end.
            status = reply->text("status");
        }
        QCOMPARE(status, lastStatus);
        QCOMPARE(m_manager->pairedManagers().count(), held);
        for (const QString &identifier : std::as_const(kept))
            QVERIFY2(isPaired(identifier), qPrintable(identifier));
        for (const QString &identifier : std::as_const(gone))
            QVERIFY2(!isPaired(identifier), qPrintable(identifier));
    }

    void aHostUnderThePeersIdentifierLocksItNotOut()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        // Every copy tells its identifier to whoever asks. Another host pairs under the peer's,
        // from an address of its own, before the peer does, and uses that pairing.
        const QString identifier = peer.managerIdentifier();
        const QHostAddress host = HostileHost::loopback(2);
        const std::optional<WireMessage> paired = ask(HostileHost::pairRequest(identifier), host);
        QVERIFY(paired);
        QCOMPARE(paired->text("status"), QStringLiteral("ok"));
        QVERIFY(use(identifier, host));

        QCOMPARE(peerSendsUsAPicture(peer).left(6), QStringLiteral("SENT 1"));
        QCOMPARE(m_received.size(), 1);
        // Both pairings stand side by side, keyed by identifier and address.
        QVERIFY(m_manager->isPaired(identifier, QHostAddress::LocalHost));
        QVERIFY(m_manager->isPaired(identifier, host));

        // The host's shutdown under that identifier ends its own pairing, not the peer's.
        WireMessage shutdown(MessageKind::Shutdown);
        shutdown.setText("manager", identifier);
        const std::optional<WireMessage> ended = ask(shutdown, host);
        QVERIFY(ended && ended->flag("ok"));
        QVERIFY(!m_manager->isPaired(identifier, host));
        QVERIFY(!use(identifier, host));
        QVERIFY(m_manager->isPaired(identifier, QHostAddress::LocalHost));
        testsupport::Sandbox sandbox;
        // The peer sends again over the pairing it already has.
        peer.command(QStringLiteral("resend Picture ") +
                     testfiles::writePng(sandbox.filePath(QStringLiteral("p.png")), 0xFF0000FF, QSize(2, 2)));
        QCOMPARE(peer.waitForLine(QStringLiteral("SENT ")).left(6), QStringLiteral("SENT 1"));
        QCOMPARE(m_received.size(), 2);
    }

    void aShutdownCountsOnlyFromWhereTheManagerPaired()
    {
        const QHostAddress pairedFrom(QStringLiteral("127.0.0.2"));
        QVERIFY(ask(HostileHost::pairRequest(QStringLiteral("remote")), pairedFrom));
        QStringList shutdowns;
        m_manager->setOnRemoteManagerShutdown([&](const QString &identifier) { shutdowns.append(identifier); });
        WireMessage shutdown(MessageKind::Shutdown);
        shutdown.setText("manager", QStringLiteral("remote"));

        const std::optional<WireMessage> elsewhere = ask(shutdown, HostileHost::loopback(3));
        QVERIFY(elsewhere && !elsewhere->flag("ok"));
        QVERIFY(m_manager->isPaired(QStringLiteral("remote"), pairedFrom));

        const std::optional<WireMessage> fromThere = ask(shutdown, pairedFrom);
        QVERIFY(fromThere && fromThere->flag("ok"));
        // The shutdown callback fires once, with the remote identifier, and only for the accepted
        // shutdown.
        QVERIFY(testsupport::waitUntil([&] { return !shutdowns.isEmpty(); }));
        QCOMPARE(shutdowns, QStringList{QStringLiteral("remote")});
        QVERIFY(!m_manager->isPaired(QStringLiteral("remote"), pairedFrom));
    }

private:
    // Whether "ID" is paired from any address, or "ID N" from 127.0.0.N.
    bool isPaired(const QString &entry) const
    {
        // "ID N" asks about one address; a bare "ID" is looked for among all paired managers.
        const QStringList words = entry.split(QLatin1Char(' '));
        if (words.size() == 2)
            return m_manager->isPaired(words.at(0), HostileHost::loopback(words.at(1).toInt()));
        const InfoList<ManagerInfo> paired = m_manager->pairedManagers();
        return std::any_of(paired.begin(), paired.end(),
                           [&](const ManagerInfo &manager) { return manager.identifier == entry; });
    }

    // One request as a hostile host sends it, from `from`; its answer.
    std::optional<WireMessage> ask(const WireMessage &request, const QHostAddress &from = QHostAddress::LocalHost)
    {
        return HostileHost::request(m_manager->tcpPort(), request, from);
    }

    // Uses the pairing of `identifier` from `from` by asking for our profiles; whether they came.
    bool use(const QString &identifier, const QHostAddress &from)
    {
        WireMessage request(MessageKind::ProfilesRequest);
        request.setText("manager", identifier);
        const std::optional<WireMessage> reply = ask(request, from);
        // Only a profile list counts as use. Any other answer, such as an Ack carrying an error,
        // gives false.
        return reply && reply->kind() == MessageKind::ProfilesReply;
    }

    // A connection to our manager from `from`, as a hostile host opens it.
    std::unique_ptr<QTcpSocket> connectedFrom(const QHostAddress &from)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(from);
        socket->connectToHost(QHostAddress::LocalHost, m_manager->tcpPort());
        // The result of the wait is not checked here; the callers check the socket's state.
        socket->waitForConnected(testsupport::scaledTimeout(5000));
        return socket;
    }

    // A connection to our manager from `from`, opened without running our event loop.
    // Whether `count` pictures wait for the handler, taking in the network thread's results but
    // running no timer, so that none reaches the handler.
    bool arrivedWithoutHandler(int count)
    {
        const QDeadlineTimer deadline(testsupport::scaledTimeout(5000));
        // Posted events bring in the network thread's results, but timers do not run, so nothing
        // is handed to the handler.
        while (m_manager->resourcesWaiting() < count && !deadline.hasExpired()) {
            QCoreApplication::sendPostedEvents();
            QThread::msleep(5);
        }
        // The count must be exactly `count`; more waiting pictures also fail.
        return m_manager->resourcesWaiting() == count;
    }

    std::unique_ptr<QTcpSocket> connectedFromWithoutEvents(const QHostAddress &from)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(from);
        socket->connectToHost(QHostAddress::LocalHost, m_manager->tcpPort());
        socket->waitForConnected(testsupport::scaledTimeout(5000));
        return socket;
    }

    // Whether all that was written to `socket` went out, waited for without our event loop.
    static bool writtenWithoutEvents(QTcpSocket &socket)
    {
        // Blocks until the written bytes have gone out, giving up if a single wait times out.
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(testsupport::scaledTimeout(5000)))
                return false;
        // A connection that the manager has already closed counts as not written.
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    // A whole picture of no bytes from the manager `manager` to our profile.
    QByteArray noBytes(const QString &manager) const
    {
        return WireMessage(MessageKind::Resource)
            .setText("manager", manager)
            .setText("profile", m_profile->identifier())
            .setText("hint", QStringLiteral("Picture"))
            .setPayload({})
            .encode();
    }

    // Has the peer send us a picture as a copy does (discovery, pairing, Connect, send); its report.
    static QString peerSendsUsAPicture(PeerProcess &peer)
    {
        testsupport::Sandbox sandbox;
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(0xFF00FF00);
        const QString file = sandbox.filePath(QStringLiteral("p.png"));
        // An unsaved picture returns a report that does not start with "SENT 1", so the callers'
        // comparison fails.
        if (!picture.save(file))
            return QStringLiteral("cannot write ") + file;
        peer.command(QStringLiteral("send Picture ") + file);
        return peer.waitForLine(QStringLiteral("SENT "));
    }

    // Switches the manager off and on again with these time-outs.
    void restart(int connectMs, int transferMs)
    {
        // The time-outs are changed while the manager is off, and then it is switched back on.
        m_manager->setEnabled(false);
        m_manager->setTimeouts(connectMs, transferMs);
        m_manager->setEnabled(true);
    }

    ProfileInfo pairWith(PeerProcess &peer)
    {
        bool profilesDiscovered = false;
        // Only the peer's own identifier is paired; any other manager found is ignored.
        m_manager->setOnEndManagersDiscovery([&](const InfoList<ManagerInfo> &managers) {
            for (const ManagerInfo &manager : managers)
                if (manager.identifier == peer.managerIdentifier())
                    m_manager->pairManager(manager);
        });
        m_manager->setOnEndProfilesDiscovery([&](const InfoList<ProfileInfo> &) { profilesDiscovered = true; });
        m_manager->discoverManagers();
        // qFatal ends the whole run, since the callers cannot go on without a pairing.
        if (!testsupport::waitUntil([&] { return profilesDiscovered; }) || m_manager->remoteProfiles().isEmpty())
            qFatal("pairing with the peer failed");
        // Both callbacks capture this function's locals by reference, so they are cleared before
        // those locals go.
        m_manager->setOnEndManagersDiscovery({});
        m_manager->setOnEndProfilesDiscovery({});
        return m_manager->remoteProfiles().at(0);
    }

    // The discovery port chosen in `init` for the current test function.
    quint16 m_port = 0;
    std::unique_ptr<TetheringManager> m_manager;
    std::unique_ptr<TetheringAppProfile> m_profile;
    QList<Resource> m_received;
};

QTEST_GUILESS_MAIN(TetheringTest)
#include "tethering_test.moc"
