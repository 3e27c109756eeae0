// The tethering layer between this process and a peer process on loopback: discovery, pairing,
// profile lists, streams, shutdown announcements, and what a hostile peer cannot do to us.
#include "peerprocess.h"
#include "platform/core/platformerror.h"
#include "platform/tethering/tetheringappprofile.h"
#include "platform/tethering/tetheringmanager.h"
#include "platform/tethering/wiremessage.h"
#include "platform/tethering/wirereader.h"
#include "tests/support/testsupport.h"

#include <QBuffer>
#include <QCborMap>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <QUrl>
#include <memory>
#include <optional>

using platform::tethering::InfoList;
using platform::tethering::ManagerInfo;
using platform::tethering::MessageKind;
using platform::tethering::ProfileInfo;
using platform::tethering::Resource;
using platform::tethering::TetheringAppProfile;
using platform::tethering::TetheringManager;
using platform::tethering::WireMessage;

namespace {

using testsupport::raisedMessage;

QByteArray header(char version, char kind, quint32 length)
{
    QByteArray bytes("GLTW");
    bytes.append(version);
    bytes.append(kind);
    bytes.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    return bytes;
}

} // namespace

class TetheringTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        m_received.clear();
    }
    void cleanup()
    {
        m_profile.reset();
        m_manager.reset();
    }

    void managerIsConfinedToLoopbackByTheEnvironment()
    {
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
        QCOMPARE(asked, peerPassword.isEmpty() ? QStringList() : QStringList{peer.managerIdentifier()});

        m_manager->unPairManager(found->at(0));
        QCOMPARE(m_manager->pairedManagers().count(), 0);
        QCOMPARE(m_manager->remoteProfiles().count(), 0);
    }

    void sendingAStreamDeliversBytesAndDescription()
    {
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        const ProfileInfo remote = pairWith(peer);
        QImage picture(7, 5, QImage::Format_ARGB32);
        picture.fill(0xFF112233);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");

        QVERIFY(m_profile->connect(remote));
        QVERIFY(m_profile->sendStream(remote, QStringLiteral("PictureGlintwaveApp1:77|a|b.jpg"), png));
        const QString line = peer.waitForLine(QStringLiteral("RESOURCE "));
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
        if (!known)
            remote.identifier = QStringLiteral("not-a-profile");
        QCOMPARE(raisedMessage([&] { m_profile->sendStream(remote, QStringLiteral("Picture"), "x"); }),
                 message.arg(remote.identifier));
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
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(0xFF00FF00);
        QVERIFY(picture.save(sandbox.filePath(QStringLiteral("p.png"))));
        peer.command(QStringLiteral("send Picture%20x ") + sandbox.filePath(QStringLiteral("p.png")));
        QVERIFY(testsupport::waitUntil([&] { return !m_received.isEmpty(); }));
        QCOMPARE(m_received.first().hint, QStringLiteral("Picture x"));
        QCOMPARE(QImage::fromData(m_received.first().bytes).size(), QSize(3, 2));
        QCOMPARE(m_manager->pairedManagers().at(0).identifier, peer.managerIdentifier());
    }

    void aSilentPeerTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ProfileInfo remote{QStringLiteral("p"), QStringLiteral("GlintwaveApp1:1"), QStringLiteral("m"),
                           QHostAddress::LocalHost, silent.serverPort()};
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!raisedMessage([&] { m_profile->connect(remote); }).isEmpty());
        QVERIFY(clock.elapsed() < 5000);
    }

    void malformedRequestsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("hello there, this is no frame at all");
        QTest::newRow("other version") << header(2, 7, 0);
        QTest::newRow("unknown kind") << header(1, 99, 1) + QByteArray(1, '\xa0');
        QTest::newRow("control message over its cap") << header(1, 7, 70 * 1024) + QByteArray(70 * 1024, 'x');
        QTest::newRow("stream over 64 MiB announced") << header(1, 9, 0xFFFFFFFFu) + QByteArray(1024, 'x');
        QTest::newRow("body not a map") << header(1, 7, 1) + QByteArray(1, '\x01');
        const QByteArray fromStranger = WireMessage(MessageKind::Resource)
                                            .setText("manager", QStringLiteral("stranger"))
                                            .setText("profile", QStringLiteral("x"))
                                            .setText("hint", QStringLiteral("Picture"))
                                            .setPayload("png")
                                            .encode();
        QTest::newRow("resource from an unpaired manager") << fromStranger;
    }
    void malformedRequestsAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, m_manager->tcpPort());
        QVERIFY(raw.waitForConnected(2000));
        raw.write(bytes);
        QVERIFY(testsupport::waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 3000));
        QVERIFY(m_received.isEmpty());

        QUdpSocket udp;
        udp.writeDatagram(bytes, QHostAddress::LocalHost, m_port);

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
        QCOMPARE(Adapters::permits(loopbackSetting ? AllowedAdapter::Loopback : AllowedAdapter::Network,
                                   QHostAddress(address)),
                 permitted);
    }

    void idleConnectionsFromOneHostLockNobodyOut()
    {
        // A host that opens connections and sends nothing: it gets a few, for a short while.
        QList<QTcpSocket *> idle;
        for (int i = 0; i < 10; ++i) {
            auto *socket = new QTcpSocket(this);
            socket->bind(QHostAddress(QStringLiteral("127.0.0.2")));
            socket->connectToHost(QHostAddress::LocalHost, m_manager->tcpPort());
            idle.append(socket);
        }
        QVERIFY(testsupport::waitUntil([&] {
            return std::all_of(idle.cbegin(), idle.cend(),
                               [](QTcpSocket *socket) { return socket->state() != QAbstractSocket::ConnectingState; });
        }));
        PeerProcess peer;
        QVERIFY(peer.start(m_port));
        const ProfileInfo remote = pairWith(peer);
        QVERIFY(m_profile->connect(remote));
        QVERIFY(m_profile->sendStream(remote, QStringLiteral("Picture"), "bytes"));
        // Without a whole header within the connect time-out, each idle connection is dropped.
        QVERIFY(testsupport::waitUntil(
            [&] {
                return std::all_of(idle.cbegin(), idle.cend(), [](QTcpSocket *socket) {
                    return socket->state() == QAbstractSocket::UnconnectedState;
                });
            },
            5000));
        qDeleteAll(idle);
    }

    void pairingsFromStrangersAreBounded()
    {
        for (int i = 0; i < 40; ++i) {
            const std::optional<WireMessage> reply = rawRequest(pairRequest(QStringLiteral("stranger-%1").arg(i)));
            QVERIFY(reply);
            QCOMPARE(reply->text("status"), QStringLiteral("ok"));
        }
        QCOMPARE(m_manager->pairedManagers().count(), platform::tethering::ManagerState::kMaxPairings);
        // The oldest are forgotten first.
        QVERIFY(!m_manager->isPaired(QStringLiteral("stranger-0")));
        QVERIFY(m_manager->isPaired(QStringLiteral("stranger-39")));
    }

    void aShutdownCountsOnlyFromWhereTheManagerPaired()
    {
        const QHostAddress pairedFrom(QStringLiteral("127.0.0.2"));
        QVERIFY(rawRequest(pairRequest(QStringLiteral("remote")), pairedFrom));
        QStringList shutdowns;
        m_manager->setOnRemoteManagerShutdown([&](const QString &identifier) { shutdowns.append(identifier); });
        WireMessage shutdown(MessageKind::Shutdown);
        shutdown.setText("manager", QStringLiteral("remote"));

        const std::optional<WireMessage> elsewhere = rawRequest(shutdown, QHostAddress(QStringLiteral("127.0.0.3")));
        QVERIFY(elsewhere && !elsewhere->flag("ok"));
        QVERIFY(m_manager->isPaired(QStringLiteral("remote")));

        const std::optional<WireMessage> fromThere = rawRequest(shutdown, pairedFrom);
        QVERIFY(fromThere && fromThere->flag("ok"));
        QVERIFY(testsupport::waitUntil([&] { return !shutdowns.isEmpty(); }));
        QCOMPARE(shutdowns, QStringList{QStringLiteral("remote")});
        QVERIFY(!m_manager->isPaired(QStringLiteral("remote")));
    }

private:
    static WireMessage pairRequest(const QString &identifier)
    {
        WireMessage pair(MessageKind::Pair);
        pair.setText("manager", identifier).setText("text", QStringLiteral("Glintwave")).setPort("port", 9);
        return pair;
    }

    // One request from a socket of our own, as a hostile host would send it; its answer.
    std::optional<WireMessage> rawRequest(const WireMessage &request,
                                          const QHostAddress &from = QHostAddress::LocalHost)
    {
        QTcpSocket socket;
        socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, m_manager->tcpPort());
        socket.write(request.encode());
        platform::tethering::WireReader reader({MessageKind::PairReply, MessageKind::Ack});
        testsupport::waitUntil(
            [&] {
                reader.append(socket.readAll());
                return reader.state() != platform::tethering::WireReader::State::Reading ||
                       socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        reader.append(socket.readAll());
        if (reader.state() != platform::tethering::WireReader::State::Done)
            return std::nullopt;
        return reader.take();
    }

    ProfileInfo pairWith(PeerProcess &peer)
    {
        bool profilesDiscovered = false;
        m_manager->setOnEndManagersDiscovery([&](const InfoList<ManagerInfo> &managers) {
            for (const ManagerInfo &manager : managers)
                if (manager.identifier == peer.managerIdentifier())
                    m_manager->pairManager(manager);
        });
        m_manager->setOnEndProfilesDiscovery([&](const InfoList<ProfileInfo> &) { profilesDiscovered = true; });
        m_manager->discoverManagers();
        if (!testsupport::waitUntil([&] { return profilesDiscovered; }) || m_manager->remoteProfiles().isEmpty())
            qFatal("pairing with the peer failed");
        m_manager->setOnEndManagersDiscovery({});
        m_manager->setOnEndProfilesDiscovery({});
        return m_manager->remoteProfiles().at(0);
    }

    quint16 m_port = 0;
    std::unique_ptr<TetheringManager> m_manager;
    std::unique_ptr<TetheringAppProfile> m_profile;
    QList<Resource> m_received;
};

QTEST_GUILESS_MAIN(TetheringTest)
#include "tethering_test.moc"
