// What a manager's network thread needs to answer remote managers on its own: who we are, our
// text and password, our enabled profiles and the managers paired with us. The UI thread writes
// it, the network thread reads it; every access takes the lock.
#pragma once

#include "platform/tethering/managerinfo.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::tethering {

class ManagerState
{
public:
    // Pairings kept at once, in all and with one address. Pairing asks no password, so any host
    // can pair under any number of identities: to make room, the oldest pairing that was never
    // used goes first, and a used one only for a pairing that we make ourselves.
    static constexpr int kMaxPairings = 32;
    static constexpr int kMaxPairingsPerAddress = 4;

    // Who asked for a pairing: a remote manager, or this one (the user's Connect).
    enum class PairedBy { Remote, Us };

    // What pair() did: whether the pairing is held, and the identifiers forgotten to make room.
    struct PairResult
    {
        bool held = false;
        QStringList forgotten;
    };

    struct LocalProfile
    {
        QString identifier;
        QString text;
    };

    explicit ManagerState(QString identifier) : m_identifier(std::move(identifier)) {}

    const QString &identifier() const { return m_identifier; }
    QString text() const;
    void setText(const QString &text);
    QString password() const;
    void setPassword(const QString &password);
    quint16 tcpPort() const;
    void setTcpPort(quint16 port);

    QList<LocalProfile> localProfiles() const;
    void setLocalProfiles(QList<LocalProfile> profiles);
    bool hasLocalProfile(const QString &identifier) const;

    QList<ManagerInfo> pairings() const;
    std::optional<ManagerInfo> pairing(const QString &identifier) const;
    // Whether `identifier` is paired and speaks from the address it paired from.
    bool isPairedFrom(const QString &identifier, const QHostAddress &address) const;
    // Whether `identifier` is paired from `address`; if so, its pairing counts as used from now on.
    bool usePairing(const QString &identifier, const QHostAddress &address);
    // Whether a pairing with `address` has been used, or was made by us: a peer, not a stranger.
    bool isPeerAddress(const QHostAddress &address) const;
    // Adds the pairing, or refreshes it in place. A used pairing is not moved to another address
    // by a remote manager: that is someone else speaking under the peer's identifier.
    PairResult pair(const ManagerInfo &manager, PairedBy by);
    bool unpair(const QString &identifier);
    void clearPairings();

private:
    struct Pairing
    {
        ManagerInfo manager;
        bool used = false;
    };

    template <typename T> T read(const T &field) const;
    template <typename T> void write(T &field, T value);
    qsizetype indexOf(const QString &identifier) const;
    // Forgets one pairing among those `among` selects when they are `limit` already; false when
    // none may go for a pairing made `by`.
    template <typename Among> bool makeRoom(int limit, Among among, PairedBy by, QStringList &forgotten);

    const QString m_identifier;
    mutable QMutex m_lock;
    QString m_text;
    QString m_password;
    quint16 m_tcpPort = 0;
    QList<LocalProfile> m_profiles;
    // The oldest first.
    QList<Pairing> m_pairings;
};

} // namespace platform::tethering
