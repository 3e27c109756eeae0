// Fetches a URL over HTTP or HTTPS into memory, with the request headers the browser sends, cookies
// kept for the client's life, no redirects, no authentication and no proxy.
// Blocks: get() runs on the calling thread (the UI thread in the browser) until the transfer ends,
// at most limits().total (120 s by default).
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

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
    // http or https, no connection, a time-out, a body over the size cap, and every answer
    // that is not 2xx (a redirect or a request for credentials included).
    QByteArray get(const QString &url);

private:
    void *m_handle;
    Limits m_limits;
};

} // namespace platform::http
