/*
 * Stores every argument of the latest choose() call, counts the call in shown, and returns the
 * preset answer.
 */
#include "tests/support/recordingseams.h"

std::optional<QStringList> RecordingFileDialog::choose(const QString &shownTitle, const QString &shownFilter,
                                                       int startEntry, bool multiple)
{
    title = shownTitle;
    filter = shownFilter;
    filterIndex = startEntry;
    multiSelect = multiple;
    ++shown;
    return answer;
}
