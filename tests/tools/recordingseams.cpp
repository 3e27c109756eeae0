/*
 * Records the title, filter and multi-select flag of each choose() call, counts the calls, and
 * returns the preset answer.
 */
#include "tests/tools/recordingseams.h"

std::optional<QStringList> RecordingFileDialog::choose(const QString &shownTitle, const QString &shownFilter,
                                                       bool multiple)
{
    title = shownTitle;
    filter = shownFilter;
    multiSelect = multiple;
    ++shown;
    return answer;
}
