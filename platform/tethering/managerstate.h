// What a manager's network thread needs to answer remote managers on its own: who we are, our
// text and password, our enabled profiles and the managers paired with us. The UI thread writes
// it, the network thread reads it; every access takes the lock.
#pragma once

#include "platform/tethering/managerinfo.h"

#include <QList>
#include <QMutex>
#include <QString>

namespace platform::tethering {

class ManagerState
{
public:
    // Pairings kept at once, in all and with one address. Pairing asks no password, so any host
    // can pair under any number of identities, the other copies' among them: a pairing is an
    // identifier at an address, and the same identifier at another address is another pairing.
    // To make room, the oldest pairing that was never used goes first, and a used one only for a
    // pairing that we make ourselves.
    static constexpr int kMaxPairings = 32;
    static constexpr int kMaxPairingsPerAddress = 4;

    // Who asked for a pairing: a remote manager, or this one (the user's Connect).
    enum class PairedBy { Remote, Us };

    // What pair() did: whether the pairing is held, and the pairings forgotten to make room.
    struct PairResult
    {
        bool held = false;
        QList<ManagerInfo> forgotten;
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
    // Whether `identifier` is paired from `address`.
    bool isPairedFrom(const QString &identifier, const QHostAddress &address) const;
    // Whether `identifier` is paired from `address`; if so, its pairing counts as used from now on.
    bool usePairing(const QString &identifier, const QHostAddress &address);
    // Whether a pairing with `address` has been used, or was made by us: a peer, not a stranger.
    bool isPeerAddress(const QHostAddress &address) const;
    // Adds the pairing of the manager's identifier at its address, or refreshes it in place. The
    // same identifier's pairings at other addresses stay as they are.
    PairResult pair(const ManagerInfo &manager, PairedBy by);
    bool unpair(const QString &identifier, const QHostAddress &address);
    void clearPairings();

private:
    struct Pairing
    {
        ManagerInfo manager;
        bool used = false;
    };

    template <typename T> T read(const T &field) const;
    template <typename T> void write(T &field, T value);
    qsizetype indexOf(const QString &identifier, const QHostAddress &address) const;
    // Forgets one pairing among those `among` selects when they are `limit` already; false when
    // none may go for a pairing made `by`.
    template <typename Among> bool makeRoom(int limit, Among among, PairedBy by, QList<ManagerInfo> &forgotten);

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
