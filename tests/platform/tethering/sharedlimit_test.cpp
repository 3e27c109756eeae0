// How the memory for incoming payloads is shared between the hosts on the LAN: each bound taken
// up to its last byte, and not a byte more.
#include "platform/tethering/networkengine.h"
#include "platform/tethering/sharedlimit.h"

#include <QTest>

using platform::tethering::NetworkEngine;
using platform::tethering::SharedLimit;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

struct Ask
{
    int address;
    bool stranger;
    qint64 bytes;
};

std::optional<SharedLimit::Claim> take(SharedLimit &limit, const Ask &ask)
{
    return limit.take(QHostAddress(QStringLiteral("127.0.0.%1").arg(ask.address)), ask.stranger, ask.bytes);
}

} // namespace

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
        QTest::newRow("one address: 64 MiB") << QList<Ask>{{2, peer, 32 * kMiB}} << Ask{2, peer, 32 * kMiB} << true;
        QTest::newRow("one address: a byte more")
            << QList<Ask>{{2, peer, 32 * kMiB}} << Ask{2, peer, 32 * kMiB + 1} << false;
        QTest::newRow("strangers together: 64 MiB")
            << QList<Ask>{{2, stranger, 32 * kMiB}} << Ask{3, stranger, 32 * kMiB} << true;
        QTest::newRow("strangers together: a byte more")
            << QList<Ask>{{2, stranger, 32 * kMiB}} << Ask{3, stranger, 32 * kMiB + 1} << false;
        QTest::newRow("a peer beside strangers that hold their share")
            << QList<Ask>{{2, stranger, 64 * kMiB}} << Ask{3, peer, 64 * kMiB} << true;
        QTest::newRow("in all: 128 MiB") << QList<Ask>{{2, peer, 64 * kMiB}, {3, peer, 32 * kMiB}}
                                         << Ask{4, peer, 32 * kMiB} << true;
        QTest::newRow("in all: a byte more")
            << QList<Ask>{{2, peer, 64 * kMiB}, {3, peer, 32 * kMiB}} << Ask{4, peer, 32 * kMiB + 1} << false;
    }
    void payloadsAreSharedAtTheirEdges()
    {
        QFETCH(QList<Ask>, held);
        QFETCH(Ask, next);
        QFETCH(bool, taken);
        SharedLimit limit(NetworkEngine::kPayloadBounds);
        QList<SharedLimit::Claim> claims;
        for (const Ask &ask : held) {
            const std::optional<SharedLimit::Claim> heldClaim = take(limit, ask);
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
