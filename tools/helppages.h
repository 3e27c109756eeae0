// The web pages about the system's other editions that the Help button opens, and where they live.
#pragma once

#include <QList>
#include <QUrl>

namespace helppages {

// The phone edition for Android in the Google Play store.
QUrl androidStorePage();
// The iPhone edition in Apple's App Store.
QUrl appStorePage();
// The professional edition on the maker's web site.
QUrl proEditionPage();

// The three pages in the order the Help button opens them.
QList<QUrl> all();

} // namespace helppages
