// The open-file dialog a window holds: its title, filter and multiple selection as the window
// sets them, and the paths of the last confirmed choice.
// Blocks: execute() returns only when the user has closed the dialog.
#pragma once

#include <QStringList>

namespace platform::core {

class OpenDialog
{
public:
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Kept as given; the dialog itself turns it into the entries it shows.
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    // The entry of the filter that the dialog starts on, counted from 1.
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }

    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on) { m_multiSelect = on; }

    // Shows the dialog; true when the user confirmed a choice. A cancelled dialog keeps the
    // paths of the last confirmed one.
    bool execute();

    // After a confirmed dialog: the chosen paths in the dialog's order.
    const QStringList &files() const { return m_files; }
    // The first chosen path, or empty text.
    QString fileName() const { return m_files.isEmpty() ? QString() : m_files.first(); }

private:
    QString m_title;
    QString m_filter;
    int m_filterIndex = 1;
    bool m_multiSelect = false;
    QStringList m_files;
};

} // namespace platform::core
