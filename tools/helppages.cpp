/*
 * Builds the three help page addresses from fixed hosts, paths and query items through one shared
 * helper. Each public function fills its own query, and all() returns the pages in the order the
 * Help button opens them.
 */
#include "tools/helppages.h"

#include <QUrlQuery>

namespace helppages {

namespace {

// Where the other editions are published.
const QString kPlayStoreHost = QStringLiteral("play.google.com");
const QString kAndroidPackage = QStringLiteral("com.glintwave.mobile");
const QString kAppStoreHost = QStringLiteral("apps.apple.com");
const QString kAppStorePageName = QStringLiteral("glint-wave");
const QString kAppStoreAppId = QStringLiteral("1487352690");
const QString kMakerHost = QStringLiteral("www.glintwave.com");

// Scheme, host and path are set one by one, and the query is set only when it has items.
QUrl page(const QString &scheme, const QString &host, const QString &path, const QUrlQuery &query = {})
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

} // namespace

QUrl androidStorePage()
{
    QUrlQuery query;
    // Query items keep the order in which they are added.
    query.addQueryItem(QStringLiteral("id"), kAndroidPackage);
    query.addQueryItem(QStringLiteral("hl"), QStringLiteral("en"));
    return page(QStringLiteral("https"), kPlayStoreHost, QStringLiteral("/store/apps/details"), query);
}

QUrl appStorePage()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mt"), QStringLiteral("8"));
    // The page name and the id are joined into one path, so each is changed in one place.
    return page(QStringLiteral("https"), kAppStoreHost,
                QStringLiteral("/us/app/%1/id%2").arg(kAppStorePageName, kAppStoreAppId), query);
}

QUrl proEditionPage()
{
    // This is the one page built with plain http and no query.
    return page(QStringLiteral("http"), kMakerHost, QStringLiteral("/GlintwavePro.htm"));
}

QList<QUrl> all()
{
    return {androidStorePage(), appStorePage(), proEditionPage()};
}

} // namespace helppages
