#include "show/glintwave1.h"

void TGlintwave1::SwitchTetheringOn()
{
    TethMangr1.setEnabled(true);
    TetheringAppProfile1.setEnabled(true);
}

void TGlintwave1::SwitchTetheringOff()
{
    TetheringAppProfile1.setEnabled(false);
    TethMangr1.setEnabled(false);
}
