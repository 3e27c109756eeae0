// The wire reader on well-formed messages of every kind and on hostile bytes: each hostile body
// is refused early, with memory bounded by what the header and the gate allow, and nothing of it
// comes out as a message.
#include "platform/tethering/wirereader.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTest>
#include <QtEndian>

using platform::tethering::MessageKind;
using platform::tethering::ProfileEntry;
using platform::tethering::WireMessage;
using platform::tethering::WireReader;

namespace {

QByteArray frame(MessageKind kind, const QByteArray &body, qint64 declaredLength = -1)
{
    // Header built here: "GLTW", a version byte, a kind byte and a big-endian four-byte length,
    // then the body.
    QByteArray bytes("GLTW");
    bytes.append(char(WireMessage::kVersion));
    bytes.append(char(kind));
    char length[4];
    // A negative declaredLength means the body's real size; any other lets a row declare more than
    // it sends, e.g. 60000 over a body of about 4 KiB.
    qToBigEndian(quint32(declaredLength < 0 ? body.size() : declaredLength), length);
    bytes.append(length, 4);
    return bytes + body;
}

QByteArray cbor(const QCborValue &value)
{
    return value.toCbor();
}

// Ack, Announce, Discover and PairReply are left out, so a frame of one of them is unexpected
// here.
const QSet<MessageKind> kRequests{MessageKind::Pair,     MessageKind::ProfilesRequest, MessageKind::Connect,
                                  MessageKind::Resource, MessageKind::Shutdown,        MessageKind::ProfilesReply};

// A message of `kind` with only `field`, which holds `size` characters (two bytes each in UTF-8)
// or, for "profiles", `size` entries; "profiles.id" and "profiles.text" are the texts of the list's
// one entry.
QByteArray withField(MessageKind kind, const QString &field, int size)
{
    // Entries and fields other than the named one are kept short, so only the named one reaches
    // its bound.
    const QString text(size, QChar(0xE4));
    QCborMap body;
    if (field == QLatin1String("profiles")) {
        QCborArray profiles;
        for (int i = 0; i < size; ++i)
            profiles.append(QCborMap{{QStringLiteral("id"), QString::number(i)}, {QStringLiteral("text"), QString()}});
        body.insert(field, profiles);
    } else if (field.startsWith(QLatin1String("profiles."))) {
        QCborMap entry{{QStringLiteral("id"), QStringLiteral("p")}, {QStringLiteral("text"), QString()}};
        // mid(9) drops "profiles.", leaving "id" or "text", whose value the long text replaces.
        entry.insert(field.mid(9), text);
        body.insert(QStringLiteral("profiles"), QCborArray{entry});
    } else {
        body.insert(field, text);
    }
    return frame(kind, cbor(body));
}

// The size of `field` in a message that withField() made.
int sizeOf(const WireMessage &message, const QString &field)
{
    if (field == QLatin1String("profiles"))
        return int(message.profiles().size());
    if (field == QLatin1String("profiles.id"))
        return int(message.profiles().value(0).id.size());
    if (field == QLatin1String("profiles.text"))
        return int(message.profiles().value(0).text.size());
    return int(message.text(field.toLatin1().constData()).size());
}

// Feeds the bytes in small pieces, as a slow socket would.
WireReader::State feed(WireReader &reader, const QByteArray &bytes, int piece = 7)
{
    // Stops offering bytes once the reader leaves Reading; pieces of 7 split the header and the
    // fields across appends.
    for (qsizetype at = 0; at < bytes.size() && reader.state() == WireReader::State::Reading; at += piece)
        reader.append(bytes.mid(at, piece));
    return reader.state();
}

} // namespace

// Needed to use MessageKind as a data column.
Q_DECLARE_METATYPE(MessageKind)

class WireReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyKindSurvivesTheRoundTrip()
    {
        WireMessage pair(MessageKind::Pair);
        pair.setText("manager", QStringLiteral("m-1"))
            .setText("text", QStringLiteral("Glintwave"))
            .setPort("port", 4567);
        pair.setText("password", QStringLiteral("1234"));
        WireMessage profiles(MessageKind::ProfilesReply);
        profiles.setText("manager", QStringLiteral("m-2"))
            .setProfiles({{QStringLiteral("p1"), QStringLiteral("GlintwaveApp1:3")},
                          {QStringLiteral("p2"), QStringLiteral("Ä")}});
        WireMessage resource(MessageKind::Resource);
        resource.setText("manager", QStringLiteral("m-3"))
            .setText("profile", QStringLiteral("p9"))
            .setText("hint", QStringLiteral("PictureGlintwaveApp1:7|a|b.jpg"))
            .setPayload(QByteArray(100000, 'x'));

        for (const WireMessage &sent :
             {pair, profiles, resource, platform::tethering::ackMessage(false, QStringLiteral("no"))}) {
            // Each reader accepts only the kind it is given, so a message also has to arrive as
            // its own kind.
            WireReader reader({sent.kind()});
            feed(reader, sent.encode(), 1000);
            QVERIFY2(reader.state() == WireReader::State::Done,
                     qPrintable(reader.error() + " " + sent.encode().left(60).toHex()));

            const WireMessage got = reader.take();
            QCOMPARE(got.kind(), sent.kind());
            // Keys a message does not carry must read back the same as on the sent message.
            for (const char *key : {"manager", "text", "password", "profile", "hint", "error", "status"})
                QCOMPARE(got.text(key), sent.text(key));
            QCOMPARE(got.port("port"), sent.port("port"));
            QCOMPARE(got.flag("ok"), sent.flag("ok"));
            QCOMPARE(got.profiles(), sent.profiles());
            QCOMPARE(got.payload(), sent.payload());
        }
    }

    void eachBoundHoldsAtItsEdge_data()
    {
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("bound");
        QTest::newRow("manager identifier: 64") << MessageKind::Connect << QStringLiteral("manager") << 64;
        QTest::newRow("profile identifier: 64") << MessageKind::Connect << QStringLiteral("profile") << 64;
        QTest::newRow("manager text: 256") << MessageKind::Pair << QStringLiteral("text") << 256;
        QTest::newRow("password: 256") << MessageKind::Pair << QStringLiteral("password") << 256;
        QTest::newRow("hint: 4096") << MessageKind::Resource << QStringLiteral("hint") << 4096;
        QTest::newRow("error: 256") << MessageKind::Ack << QStringLiteral("error") << 256;
        QTest::newRow("pairing status: 16") << MessageKind::PairReply << QStringLiteral("status") << 16;
        QTest::newRow("profile list: 16") << MessageKind::ProfilesReply << QStringLiteral("profiles") << 16;
        QTest::newRow("listed profile's identifier: 64")
            << MessageKind::ProfilesReply << QStringLiteral("profiles.id") << 64;
        QTest::newRow("listed profile's text: 256")
            << MessageKind::ProfilesReply << QStringLiteral("profiles.text") << 256;
    }
    // The field at its bound must come through whole and one more character or entry must fail,
    // e.g. a 64-character manager identifier passes and 65 fails.
    void eachBoundHoldsAtItsEdge()
    {
        QFETCH(MessageKind, kind);
        QFETCH(QString, field);
        QFETCH(int, bound);
        WireReader atBound({kind});
        QCOMPARE(feed(atBound, withField(kind, field, bound)), WireReader::State::Done);
        QCOMPARE(sizeOf(atBound.take(), field), bound);
        WireReader overBound({kind});
        QCOMPARE(feed(overBound, withField(kind, field, bound + 1)), WireReader::State::Failed);
    }

    void aPayloadWaitsForTheGate()
    {
        WireMessage resource(MessageKind::Resource);
        resource.setText("manager", QStringLiteral("stranger"))
            .setText("profile", QStringLiteral("p"))
            .setText("hint", {});
        resource.setPayload(QByteArray(2 * 1024 * 1024, 'x'));
        const QByteArray bytes = resource.encode();
        QString askedFor;
        qint64 askedSize = -1;
        qint64 askedFrame = -1;
        WireReader reader(kRequests);
        // The gate gets the fields read so far, the payload size and the whole frame size; a
        // non-empty text refuses.
        reader.setGate([&](const WireMessage &fields, qint64 size, qint64 frameSize) {
            askedFor = fields.text("manager");
            askedSize = size;
            askedFrame = frameSize;
            return QStringLiteral("not paired");
        });
        // Only the fields in front of the payload are read before the gate says no.
        QCOMPARE(reader.append(bytes.left(200)), WireReader::State::Failed);
        QCOMPARE(askedFor, QStringLiteral("stranger"));
        // Both sizes are known before any payload byte arrives: 2 MiB for the payload, the full
        // encoded size for the frame.
        QCOMPARE(askedSize, qint64(2 * 1024 * 1024));
        QCOMPARE(askedFrame, qint64(bytes.size()));
        QVERIFY(reader.refusedByGate());
        QCOMPARE(reader.error(), QStringLiteral("not paired"));
    }

    void hostileBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // failsWithin is how many body bytes after the header the reader may take before it must
        // have failed.
        QTest::addColumn<int>("failsWithin");

        // A 16 MiB array of small numbers would make a tree of millions of values.
        QByteArray numbers;
        numbers.append(char(0xa2));
        numbers += cbor(QStringLiteral("manager")) + cbor(QStringLiteral("m")) + cbor(QStringLiteral("profile"));
        // A CBOR array with a four-byte count of 0x01000000 elements stands where the "profile"
        // text belongs; only 4096 of them are sent of the 60000 bytes the frame declares.
        numbers.append(char(0x9a)).append(char(0x01)).append(char(0)).append(char(0)).append(char(0));
        numbers += QByteArray(4096, char(0x01));
        QTest::newRow("long array of small numbers") << frame(MessageKind::Connect, numbers, 60000) << 64 * 1024;

        // Two thousand nested one-element arrays must be refused within the first 16 body bytes.
        QByteArray deep(2000, char(0x81));
        deep.append(char(0x01));
        QTest::newRow("deep nesting") << frame(MessageKind::Connect, deep) << 16;

        QTest::newRow("not a map") << frame(MessageKind::Connect, cbor(QCborArray{1, 2})) << 16;
        QTest::newRow("unknown key") << frame(MessageKind::Connect,
                                              cbor(QCborMap{{QStringLiteral("manager"), QStringLiteral("m")},
                                                            {QStringLiteral("evil"), QStringLiteral("x")}}))
                                     << 64;
        QTest::newRow("wrong type for a text")
            << frame(MessageKind::Connect, cbor(QCborMap{{QStringLiteral("manager"), 42}})) << 64;
        QTest::newRow("port out of range")
            << frame(MessageKind::Pair,
                     cbor(QCborMap{{QStringLiteral("manager"), QStringLiteral("m")}, {QStringLiteral("port"), 70000}}))
            << 64;
        QTest::newRow("text over its bound")
            << frame(MessageKind::Connect, cbor(QCborMap{{QStringLiteral("manager"), QString(65, QLatin1Char('m'))}}))
            << 128;
        QByteArray repeated;
        repeated.append(char(0xa2));
        // A two-entry map naming "manager" twice.
        repeated += cbor(QStringLiteral("manager")) + cbor(QStringLiteral("a")) + cbor(QStringLiteral("manager")) +
                    cbor(QStringLiteral("b"));
        QTest::newRow("repeated key") << frame(MessageKind::Connect, repeated) << 64;
        QByteArray invalidUtf8;
        invalidUtf8.append(char(0xa1));
        invalidUtf8 += cbor(QStringLiteral("manager"));
        // A two-byte text whose second byte is not a valid UTF-8 continuation.
        invalidUtf8.append(char(0x62)).append(char(0xc3)).append(char(0x28));
        QTest::newRow("invalid UTF-8") << frame(MessageKind::Connect, invalidUtf8) << 64;
        QByteArray indefinite;
        // Start of an indefinite-length map, refused without waiting for its end.
        indefinite.append(char(0xbf));
        QTest::newRow("indefinite map") << frame(MessageKind::Connect, indefinite) << 16;
        QTest::newRow("more entries than the kind has")
            << frame(MessageKind::Connect, QByteArray(1, char(0xb8)) + QByteArray(1, char(200))) << 16;

        QByteArray lyingPayload;
        lyingPayload.append(char(0xa2));
        lyingPayload += cbor(QStringLiteral("manager")) + cbor(QStringLiteral("m")) + cbor(QStringLiteral("data"));
        // A byte string with a four-byte length far beyond the 1000 bytes the frame declares.
        lyingPayload.append(char(0x5a)).append(char(0x03)).append(char(0)).append(char(0)).append(char(0));
        QTest::newRow("payload longer than the frame") << frame(MessageKind::Resource, lyingPayload, 1000) << 64;

        QCborArray manyProfiles;
        // 64 entries, above the 16 a reply may list.
        for (int i = 0; i < 64; ++i)
            manyProfiles.append(QCborMap{{QStringLiteral("id"), QString::number(i)},
                                         {QStringLiteral("text"), QStringLiteral("GlintwaveApp1")}});
        QTest::newRow("more profiles than a reply may list")
            << frame(MessageKind::ProfilesReply, cbor(QCborMap{{QStringLiteral("manager"), QStringLiteral("m")},
                                                               {QStringLiteral("profiles"), manyProfiles}}))
            << 64;

        // These rows are refused from the header alone: declared length over the cap, an empty
        // body, a kind outside kRequests, a version byte other than the current one, or no magic.
        QTest::newRow("control frame over its cap") << frame(MessageKind::Connect, {}, 70 * 1024) << 16;
        QTest::newRow("resource frame over its cap") << frame(MessageKind::Resource, {}, 0xFFFFFFFFu) << 16;
        QTest::newRow("empty body") << frame(MessageKind::Connect, {}) << 16;
        QTest::newRow("unexpected kind") << frame(MessageKind::Announce, cbor(QCborMap{})) << 16;
        QByteArray otherVersion = frame(MessageKind::Connect, cbor(QCborMap{}));
        // Byte 4 is the version byte, right after the four-byte magic.
        otherVersion[4] = 2;
        QTest::newRow("other version") << otherVersion << 16;
        QTest::newRow("garbage") << QByteArray("hello there, this is no frame at all") << 16;
        QByteArray trailing =
            frame(MessageKind::Shutdown, cbor(QCborMap{{QStringLiteral("manager"), QStringLiteral("m")}}) + "x");
        QTest::newRow("bytes after the map") << trailing << 64;
    }
    void hostileBodiesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failsWithin);
        WireReader reader(kRequests);
        bool gateAsked = false;
        reader.setGate([&](const WireMessage &, qint64, qint64) {
            gateAsked = true;
            return QString();
        });
        QCOMPARE(feed(reader, bytes), WireReader::State::Failed);
        // No hostile body gets as far as the gate.
        QVERIFY(!gateAsked);
        // Refused on the first bytes that show the fault, not after buffering the rest.
        WireReader early(kRequests);
        // A second reader gets only the header plus failsWithin body bytes in a single append and
        // must already have failed.
        QCOMPARE(early.append(bytes.left(WireMessage::kHeaderSize + failsWithin)), WireReader::State::Failed);
    }

    void aTruncatedFrameNeverCompletes()
    {
        WireMessage resource(MessageKind::Resource);
        resource.setText("manager", QStringLiteral("m")).setText("profile", QStringLiteral("p")).setText("hint", {});
        resource.setPayload(QByteArray(5000, 'x'));
        const QByteArray bytes = resource.encode();
        // Cuts inside the magic, just past the header, in the middle and one byte short; each
        // leaves the reader waiting, with no error and no message.
        for (const qsizetype cut : {qsizetype(3), qsizetype(12), bytes.size() / 2, bytes.size() - 1}) {
            WireReader reader(kRequests);
            QCOMPARE(feed(reader, bytes.left(cut)), WireReader::State::Reading);
        }
    }

    void datagramsMustBeWholeAndExpected()
    {
        WireMessage announce(MessageKind::Announce);
        announce.setText("manager", QStringLiteral("m"))
            .setText("text", QStringLiteral("Glintwave"))
            .setPort("port", 9);
        const QByteArray bytes = announce.encode();
        // A datagram must be exactly one whole frame of an expected kind; one byte more or one
        // less is refused.
        QVERIFY(WireReader::fromDatagram(bytes, {MessageKind::Announce}));
        QVERIFY(!WireReader::fromDatagram(bytes, {MessageKind::Discover}));
        QVERIFY(!WireReader::fromDatagram(bytes + "x", {MessageKind::Announce}));
        QVERIFY(!WireReader::fromDatagram(bytes.chopped(1), {MessageKind::Announce}));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(WireReaderTest)
#include "wirereader_test.moc"
