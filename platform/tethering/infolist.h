// A read-only list of tethering records whose index access raises, as the handlers expect.
#pragma once

#include "platform/core/platformerror.h"

#include <QList>

namespace platform::tethering {

// Wraps a QList so that indexed reads check their bounds.
template <typename T> class InfoList
{
public:
    InfoList() = default;
    explicit InfoList(QList<T> items) : m_items(std::move(items)) {}

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T &at(int index) const
    {
        // An out-of-range index throws PlatformError instead of reading past the list: with three
        // items, both -1 and 3 throw.
        if (index < 0 || index >= m_items.size())
            throw core::PlatformError(QStringLiteral("Argument out of range"));
        return m_items.at(index);
    }
    // operator[] goes through at, so it checks bounds too.
    const T &operator[](int index) const { return at(index); }
    const QList<T> &items() const { return m_items; }
    QList<T> &items() { return m_items; }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    QList<T> m_items;
};

} // namespace platform::tethering
