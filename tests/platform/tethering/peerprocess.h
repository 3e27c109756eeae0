// Starts the test peer program on loopback and reads its report lines.
#pragma once

#include <QProcess>
#include <QStringList>

class PeerProcess
{
public:
    PeerProcess() = default;
    ~PeerProcess();

    // Starts the peer on `discoveryPort`, always confined to loopback; returns whether it reported
    // itself ready.
    bool start(quint16 discoveryPort, const QStringList &arguments = {});
    const QString &managerIdentifier() const { return m_identifier; }
    quint16 tcpPort() const { return m_tcpPort; }

    void command(const QString &line);
    // Waits until a report line starting with `prefix` arrives and returns it (empty on time-out).
    // Each line is handed out once.
    QString waitForLine(const QString &prefix, int timeoutMs = 20000);
    // The same, without running this process's event loop meanwhile.
    QString waitForLineWithoutEvents(const QString &prefix, int timeoutMs = 20000);
    QStringList lines() const { return m_lines; }

    static QString peerProgram();

private:
    void readLines();

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
    QString m_identifier;
    quint16 m_tcpPort = 0;
};
