/*
 * Shows the desktop's open dialog for existing files. It converts the "Description | patterns"
 * filter text into Qt name filters and chooses the starting entry by a one-based index. A
 * cancelled dialog gives nothing rather than an empty list.
 */
#include "platform/core/filedialog.h"

#include <QApplication>
#include <QFileDialog>

namespace platform::core {

namespace {

class DesktopFileDialog final : public FileDialog
{
public:
    std::optional<QStringList> choose(const QString &title, const QString &filter, int filterIndex,
                                      bool multiSelect) override
    {
        QFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const QStringList nameFilters = nameFiltersOf(filter);
        dialog.setNameFilters(nameFilters);
        if (!nameFilters.isEmpty())
            dialog.selectNameFilter(nameFilters.at(qBound(1, filterIndex, int(nameFilters.size())) - 1));
        dialog.setSizeGripEnabled(true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedFiles();
    }
};

DesktopFileDialog g_desktopDialog;

} // namespace

FileDialog &FileDialog::desktop()
{
    return g_desktopDialog;
}

QStringList nameFiltersOf(const QString &filter)
{
    // The text alternates descriptions and pattern lists; its joins may leave empty patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Parts are read in pairs. "Images | *.png;;*.jpg | All | " gives "Images (*.png *.jpg)" and
    // "All (*)", because the empty pattern between ";;" is dropped and the blank pattern part
    // falls back to "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'))) {
                if (!pattern.trimmed().isEmpty())
                    patterns.append(pattern.trimmed());
            }
        }
        // A pair with neither a description nor a pattern, such as the one an empty filter gives,
        // is skipped rather than shown as " (*)".
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        nameFilters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' '))));
    }
    return nameFilters;
}

} // namespace platform::core
