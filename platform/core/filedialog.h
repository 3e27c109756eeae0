// How a window asks the user to choose files: the desktop's file dialog unless a test has
// installed its own.
// Blocks: choose() returns only when the user has closed the dialog.
#pragma once

#include "platform/core/seam.h"

#include <QStringList>
#include <optional>

namespace platform::core {

class FileDialog : public Seam<FileDialog>
{
public:
    virtual ~FileDialog() = default;

    // Shows `title` and the entries of `filter` ("Description | *.a;*.b" entries joined by "|"),
    // starting on entry `filterIndex` (from 1; the last entry when there are fewer). Returns the
    // chosen paths, full paths in the dialog's order, or nothing when the user cancelled.
    virtual std::optional<QStringList> choose(const QString &title, const QString &filter, int filterIndex,
                                              bool multiSelect) = 0;

    // The desktop's own; current() gives it unless a test has installed another.
    static FileDialog &desktop();
};

// The entries of a "Description | *.a;*.b|..." filter as Qt name filters, "Description (*.a *.b)",
// in their order. An entry without patterns matches every file.
QStringList nameFiltersOf(const QString &filter);

} // namespace platform::core
