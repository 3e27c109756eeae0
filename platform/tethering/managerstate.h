// What a manager's network thread needs to answer remote managers on its own: who we are, our
// text and password, our enabled profiles, the managers paired with us, and the memory that
// incoming payloads may take. The UI thread writes it, the network thread reads it; every
// access takes the lock.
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
    // Pairings kept at once; the oldest is forgotten to make room.
    static constexpr int kMaxPairings = 32;
    // Bytes of incoming payloads held at once, received or waiting for their handler.
    static constexpr qint64 kPayloadBudget = 128 * 1024 * 1024;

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
    // Adds the pairing or refreshes it in place; returns the identifiers forgotten for room.
    QStringList pair(const ManagerInfo &manager);
    bool unpair(const QString &identifier);
    void clearPairings();

    bool reservePayload(qint64 bytes);
    void releasePayload(qint64 bytes);

private:
    template <typename T> T read(const T &field) const;
    template <typename T> void write(T &field, T value);

    const QString m_identifier;
    mutable QMutex m_lock;
    QString m_text;
    QString m_password;
    quint16 m_tcpPort = 0;
    QList<LocalProfile> m_profiles;
    QList<ManagerInfo> m_pairings;
    qint64 m_payloadInUse = 0;
};

} // namespace platform::tethering
