// Fetches a URL over HTTP or HTTPS into memory, with the request headers the browser sends, cookies
// kept for the client's life, no redirects, no authentication and no proxy.
// Blocks: get() runs on the calling thread until the transfer ends, at most limits().total (120 s
// by default); it may run on several threads at once. Download runs it off the UI thread.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/core/workerpool.h"
#include <atomic>
#include <chrono>
#include <memory>

namespace platform::core {
class BusyWait;
}

namespace platform::http {

class HttpClient
{
public:
    // Bounds of one transfer, so that a silent or hostile server can neither hang the caller for
    // ever nor fill its memory.
    struct Limits
    {
        std::chrono::milliseconds connect{15000};
        // No new byte for this long ends the transfer.
        std::chrono::milliseconds stall{30000};
        std::chrono::milliseconds total{120000};
        qint64 maxBytes = 64 * 1024 * 1024;
    };

    static const char *const AcceptHeader;
    static const char *const UserAgent;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const Limits &limits() const { return m_limits; }
    void setLimits(const Limits &limits) { m_limits = limits; }

    // The whole body of a 2xx answer. Raises PlatformError on any failure: a URL that is not
    // http or https, no connection, a time-out, a body over the size cap, every answer that is
    // not 2xx (a redirect or a request for credentials included), and `cancelled` becoming true
    // (seen within about a second).
    QByteArray get(const QString &url, const std::atomic<bool> *cancelled = nullptr);

    // Runs get() on a worker thread while the caller waits in `wait`, with the windows painting;
    // returns and raises like get(). Ending the wait from elsewhere (its way out) ends the
    // download as a failure at once.
    QByteArray getWhileWaiting(const QString &url, core::BusyWait &wait);

private:
    // The run's cookies, shared by every transfer.
    void *m_cookies;
    // Downloads wait on their own threads, never behind picture work or in front of it.
    core::WorkerPool m_workers{QStringLiteral("downloads"), 2, 8};
    // One flag for each download run by getWhileWaiting, to end it when the client goes.
    QList<std::weak_ptr<std::atomic<bool>>> m_downloads;
    Limits m_limits;
};

} // namespace platform::http
