// How the memory for incoming payloads is shared between the hosts on the LAN: each bound taken
// up to its last byte, and not a byte more; one address's resources up to their number, and not
// one more.
#include "platform/tethering/networkengine.h"
#include "platform/tethering/sharedlimit.h"

#include <QTest>

using platform::tethering::NetworkEngine;
using platform::tethering::SharedLimit;

namespace {

// Used for the final 64 MiB claim, which must succeed once everything has been released.
constexpr qint64 kMiB = 1024 * 1024;

// One claim: the last octet of a 127.0.0.x address, whether the sender counts as a stranger, and
// the bytes asked for.
struct Ask
{
    int address;
    bool stranger;
    qint64 bytes;
};

std::optional<SharedLimit::Claim> take(SharedLimit &limit, const Ask &ask)
{
    // For example, an address of 2 claims from 127.0.0.2.
    return limit.take(QHostAddress(QStringLiteral("127.0.0.%1").arg(ask.address)), ask.stranger, ask.bytes);
}

} // namespace

// Registered so that these types can be QTest data columns.
Q_DECLARE_METATYPE(QList<Ask>)
Q_DECLARE_METATYPE(Ask)

class SharedLimitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void payloadsAreSharedAtTheirEdges_data()
    {
        QTest::addColumn<QList<Ask>>("held");
        QTest::addColumn<Ask>("next");
        QTest::addColumn<bool>("taken");
        const bool peer = false;
        const bool stranger = true;
        // Each bound is one or two of the largest frames: 64 MiB of payload and its description.
        const qint64 largest = NetworkEngine::kLargestFrame;
        // Two claims of `half` and `largest - half` add up exactly to one largest frame, however
        // odd `largest` is. Adding one byte to the second claim tips it over.
        const qint64 half = largest / 2;
        QTest::newRow("one address: the largest frame")
            << QList<Ask>{{2, peer, half}} << Ask{2, peer, largest - half} << true;
        QTest::newRow("one address: a byte more")
            << QList<Ask>{{2, peer, half}} << Ask{2, peer, largest - half + 1} << false;
        QTest::newRow("strangers together: the largest frame")
            << QList<Ask>{{2, stranger, half}} << Ask{3, stranger, largest - half} << true;
        QTest::newRow("strangers together: a byte more")
            << QList<Ask>{{2, stranger, half}} << Ask{3, stranger, largest - half + 1} << false;
        // Strangers holding their whole share do not stop a peer from another address taking a
        // full largest frame.
        QTest::newRow("a peer beside strangers that hold their share")
            << QList<Ask>{{2, stranger, largest}} << Ask{3, peer, largest} << true;
        // The overall bound is two largest frames. Here one and a half are held across two
        // addresses, and a third address may take exactly the remaining half.
        QTest::newRow("in all: two of the largest frames")
            << QList<Ask>{{2, peer, largest}, {3, peer, half}} << Ask{4, peer, largest - half} << true;
        QTest::newRow("in all: a byte more")
            << QList<Ask>{{2, peer, largest}, {3, peer, half}} << Ask{4, peer, largest - half + 1} << false;
        const QList<Ask> threeSmall{{2, peer, 100}, {2, peer, 100}, {2, peer, 100}};
        QTest::newRow("one address: 4 resources") << threeSmall << Ask{2, peer, 100} << true;
        QTest::newRow("one address: a 5th resource")
            << threeSmall + QList<Ask>{{2, peer, 100}} << Ask{2, peer, 100} << false;
        QTest::newRow("a 5th resource from another address")
            << threeSmall + QList<Ask>{{2, peer, 100}} << Ask{3, peer, 100} << true;
    }
    void payloadsAreSharedAtTheirEdges()
    {
        QFETCH(QList<Ask>, held);
        QFETCH(Ask, next);
        QFETCH(bool, taken);
        // Each row starts from a fresh limit with the engine's own bounds.
        SharedLimit limit(NetworkEngine::kPayloadBounds);
        QList<SharedLimit::Claim> claims;
        for (const Ask &ask : held) {
            const std::optional<SharedLimit::Claim> heldClaim = take(limit, ask);
            // Every held claim must succeed, or the row's starting state is not what it describes.
            QVERIFY(heldClaim);
            claims.append(*heldClaim);
        }
        const std::optional<SharedLimit::Claim> claim = take(limit, next);
        QCOMPARE(claim.has_value(), taken);
        if (claim)
            claims.append(*claim);
        // What was given back can be taken again, by anyone.
        for (SharedLimit::Claim &claim : claims)
            limit.release(claim);
        QVERIFY(take(limit, {5, true, 64 * kMiB}));
    }
};

QTEST_GUILESS_MAIN(SharedLimitTest)
#include "sharedlimit_test.moc"
