#include "platform/http/httpclient.h"

#include "platform/core/platformerror.h"
#include "platform/core/workerwait.h"

#include <QElapsedTimer>
#include <algorithm>
#include <curl/curl.h>
#include <mutex>

namespace platform::http {

const char *const HttpClient::AcceptHeader = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char *const HttpClient::UserAgent = "Mozilla/3.0 (compatible; Indy Library)";

namespace {

using core::PlatformError;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer has received so far, and why it was cut short, if it was.
struct Transfer
{
    CURL *curl = nullptr;
    QByteArray body;
    qint64 maxBytes = 0;
    qint64 stallMs = 0;
    QElapsedTimer sinceProgress;
    curl_off_t lastReceived = 0;
    const std::atomic<bool> *cancelled = nullptr;
    bool tooLarge = false;
    bool stalled = false;
};

// The cookies of the run live in a share handle that every transfer's own handle joins; the
// share handle needs a lock, as transfers may run on several threads.
struct CookieJar
{
    CURLSH *share = nullptr;
    std::mutex lock;
};

void lockShare(CURL *, curl_lock_data, curl_lock_access, void *jar)
{
    static_cast<CookieJar *>(jar)->lock.lock();
}

void unlockShare(CURL *, curl_lock_data, void *jar)
{
    static_cast<CookieJar *>(jar)->lock.unlock();
}

struct EasyHandle
{
    CURL *curl = curl_easy_init();
    ~EasyHandle() { curl_easy_cleanup(curl); }
};

size_t receive(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const qint64 bytes = qint64(size) * qint64(count);
    const qint64 needed = transfer->body.size() + bytes;
    if (needed > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    if (needed > transfer->body.capacity()) {
        // Sized once from the announced length where it fits under the cap; otherwise doubled,
        // so the body is copied a few times in all, not at every piece.
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        qint64 capacity = std::max(needed, 2 * transfer->body.capacity());
        if (announced >= needed && announced <= transfer->maxBytes && transfer->body.isEmpty())
            capacity = qint64(announced);
        transfer->body.reserve(std::min(std::max(capacity, qint64(64 * 1024)), transfer->maxBytes));
    }
    transfer->body.append(data, bytes);
    return size_t(bytes);
}

int progress(void *userData, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(userData);
    if (transfer->cancelled && transfer->cancelled->load())
        return 1;
    if (received != transfer->lastReceived) {
        transfer->lastReceived = received;
        transfer->sinceProgress.restart();
        return 0;
    }
    if (transfer->sinceProgress.elapsed() >= transfer->stallMs) {
        transfer->stalled = true;
        return 1;
    }
    return 0;
}

class HeaderList
{
public:
    explicit HeaderList(const char *line) : m_list(curl_slist_append(nullptr, line)) {}
    ~HeaderList() { curl_slist_free_all(m_list); }
    HeaderList(const HeaderList &) = delete;
    HeaderList &operator=(const HeaderList &) = delete;
    curl_slist *get() const { return m_list; }

private:
    curl_slist *m_list;
};

} // namespace

HttpClient::HttpClient()
{
    initialiseCurlOnce();
    auto *jar = new CookieJar;
    jar->share = curl_share_init();
    if (!jar->share) {
        delete jar;
        throw PlatformError(QStringLiteral("Cannot start the HTTP client"));
    }
    curl_share_setopt(jar->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(jar->share, CURLSHOPT_LOCKFUNC, &lockShare);
    curl_share_setopt(jar->share, CURLSHOPT_UNLOCKFUNC, &unlockShare);
    curl_share_setopt(jar->share, CURLSHOPT_USERDATA, jar);
    m_cookies = jar;
}

HttpClient::~HttpClient()
{
    for (const std::weak_ptr<std::atomic<bool>> &download : std::as_const(m_downloads))
        if (const std::shared_ptr<std::atomic<bool>> cancelled = download.lock())
            *cancelled = true;
    // Queued downloads are dropped; those that run end at their next progress call.
    m_workers.close();
    auto *jar = static_cast<CookieJar *>(m_cookies);
    curl_share_cleanup(jar->share);
    delete jar;
}

QByteArray HttpClient::get(const QString &url, const std::atomic<bool> *cancelled)
{
    // A fresh handle for every transfer: a handle that outlives a hostile answer can carry its
    // broken state into the next one.
    const EasyHandle handle;
    CURL *curl = handle.curl;
    if (!curl)
        throw PlatformError(QStringLiteral("Cannot get %1: the HTTP client could not start a transfer").arg(url));
    const QByteArray address = url.toUtf8();
    const QByteArray accept = QByteArrayLiteral("Accept: ") + AcceptHeader;
    const HeaderList headers(accept.constData());

    Transfer transfer;
    transfer.maxBytes = m_limits.maxBytes;
    transfer.stallMs = m_limits.stall.count();
    transfer.sinceProgress.start();
    transfer.cancelled = cancelled;
    transfer.curl = curl;

    curl_easy_setopt(curl, CURLOPT_SHARE, static_cast<CookieJar *>(m_cookies)->share);
    // An empty cookie file switches the cookie engine on without reading a file.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // No user name is ever set, so no credentials go out and a 401 stays a failure.
    // An empty proxy also keeps the proxy variables of the environment out.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs by signal would reach the whole process; the UI thread must not get them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_limits.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_limits.total.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(curl);

    if (cancelled && cancelled->load())
        throw PlatformError(QStringLiteral("Cannot get %1: the download was ended").arg(url));
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw PlatformError(
            QStringLiteral("Cannot get %1: the answer is larger than %2 bytes").arg(url).arg(m_limits.maxBytes));
    if (transfer.stalled)
        throw PlatformError(QStringLiteral("Cannot get %1: no data for %2 ms").arg(url).arg(m_limits.stall.count()));
    if (result != CURLE_OK)
        throw PlatformError(
            QStringLiteral("Cannot get %1: %2").arg(url, QString::fromUtf8(curl_easy_strerror(result))));

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw PlatformError(QStringLiteral("Cannot get %1: HTTP status %2").arg(url).arg(status));
    return transfer.body;
}

QByteArray HttpClient::getWhileWaiting(const QString &url, core::BusyWait &wait)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_downloads.removeIf([](const std::weak_ptr<std::atomic<bool>> &old) { return old.expired(); });
    m_downloads.append(cancelled);
    try {
        return core::runWhileWaiting(
            wait, m_workers, [this, url, cancelled] { return get(url, cancelled.get()); },
            int(m_limits.total.count()) + 5000);
    } catch (...) {
        // Also when the way out was taken: the transfer then ends on its own thread, unwanted.
        *cancelled = true;
        throw;
    }
}

} // namespace platform::http
